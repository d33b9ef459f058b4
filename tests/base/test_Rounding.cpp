// SPDX-License-Identifier: MIT
// The one rounding of the extended arithmetic, exhaustively at small
// precisions: every value M * 2^E (M below 2^10, with and without a sticky
// part) against the nearest value of the grid worked out from exact
// fractions, ties to even, in every position against the lowest bit.
#include <gtest/gtest.h>

#include <cstdint>

#include "Rounding.h"

using namespace fpu;

namespace {

// The exponents are taken in units of 2^(Below - 1): a sticky part of a
// value M * 2^E is any amount below 2^E; 2^(E - 1) stands for them all,
// since no grid point the rounding decides between lies inside the unit
// 2^E (the caller keeps a bit below the last kept place when it sets it).
constexpr int Lowest = 0;
constexpr int Below = Lowest - 12, Above = Lowest + 6;

std::uint64_t Units(int Exponent) { return 1ULL << (Exponent - Below + 1); }

// The value of the precision's grid nearest to X (in units), ties to the
// even multiple of the grid's spacing there: the spacing 2^F is the one of
// the binade X lies in, never below 2^Lowest.
std::uint64_t Nearest(std::uint64_t X, int Precision) {
  int F = Lowest;
  while (X >= Units(Precision + F)) ++F;
  const std::uint64_t Spacing = Units(F);
  const std::uint64_t Down = X / Spacing * Spacing, Up = Down + Spacing;
  if (X - Down != Up - X) return X - Down < Up - X ? Down : Up;
  return (Down / Spacing) % 2 == 0 ? Down : Up;
}

TEST(Rounding, NearestTiesToEvenAtEveryPrecisionAndPosition) {
  int Failures = 0;
  for (int Precision = 1; Precision <= 8; ++Precision)
    for (int E = Below; E <= Above; ++E)
      for (std::uint64_t M = 0; M < 1024; ++M)
        for (const bool Sticky : {false, true}) {
          const std::uint64_t X = M * Units(E) + (Sticky ? Units(E - 1) : 0);
          // A sticky part is only ever set with a bit of M dropped.
          const bool Drops = M >= (1ULL << Precision) || E < Lowest;
          if (Sticky && !Drops) continue;
          const TRounded R = RoundBits(M, E, Sticky, Precision, Lowest);
          // Zero is zero at any exponent; everything else has its top bit
          // set or stands on the lowest bit.
          const bool Shaped =
              R.Kept == 0 || (R.Kept < (1ULL << Precision) && R.KeptExponent >= Lowest &&
                              (R.KeptExponent == Lowest || R.Kept >= (1ULL << (Precision - 1))));
          const std::uint64_t Value = R.Kept == 0 ? 0 : R.Kept * Units(R.KeptExponent);
          if (!Shaped || Value != Nearest(X, Precision)) {
            if (++Failures <= 20)
              ADD_FAILURE() << M << " * 2^" << E << (Sticky ? " and a sticky part" : "") << " at "
                            << Precision << " bits: " << R.Kept << " * 2^" << R.KeptExponent;
          }
        }
  EXPECT_EQ(Failures, 0);
}

// Far below the lowest bit, M and its sticky part round to zero; at the
// half of the lowest bit only with something more, or never at all.
TEST(Rounding, FarBelowTheLowestBitIsZero) {
  for (const int E : {Lowest - 64, Lowest - 65, Lowest - 127, Lowest - 128, Lowest - 129, -5000})
    for (const bool Sticky : {false, true}) {
      const TRounded R = RoundBits(0x3FF, E, Sticky, 64, Lowest);
      EXPECT_EQ(R.Kept, 0u) << E;
      EXPECT_EQ(R.KeptExponent, Lowest) << E;
    }
  const u128 Half = static_cast<u128>(1) << 127;
  EXPECT_EQ(RoundBits(Half, -128, false, 64, 0).Kept, 0u);  // ties to even zero
  EXPECT_EQ(RoundBits(Half, -128, true, 64, 0).Kept, 1u);
  EXPECT_EQ(RoundBits(Half | 1, -128, false, 64, 0).Kept, 1u);
}

}  // namespace
