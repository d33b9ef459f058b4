// SPDX-License-Identifier: MIT
// The extended arithmetic in integer code (see Extended.h). Every finite
// operand is taken as M * 2^E, M its 64-bit significand and E the exponent
// of M's lowest bit; the exact result is formed in 128 bits, with a sticky
// bit for anything below them, and rounded once by Round. Nothing depends
// on the byte order or on what long double is.
#include "Extended.h"

#include <bit>

#include "Int128.h"
#include "Rounding.h"

namespace fpu {

// The rounding itself (Rounding.h): Drop bits go; the highest of them is
// the half, and it rounds up when anything below it, the sticky part
// included, is set, or when the last kept bit is odd.
TRounded RoundBits(u128 M, int E, bool Sticky, int Precision, int Lowest) {
  int Drop = BitWidth(M) - Precision;
  if (E + Drop < Lowest) Drop = Lowest - E;
  if (Drop <= 0) return {static_cast<std::uint64_t>(M << -Drop), E + Drop};  // exact
  std::uint64_t Kept;
  bool Half, Rest;
  if (Drop > 128) {
    Kept = 0;
    Half = false;
    Rest = M != 0 || Sticky;
  } else {
    const u128 Below = Drop == 128 ? M : M & ((static_cast<u128>(1) << Drop) - 1);
    Kept = Drop == 128 ? 0 : static_cast<std::uint64_t>(M >> Drop);
    const u128 HalfBit = static_cast<u128>(1) << (Drop - 1);
    Half = (Below & HalfBit) != 0;
    Rest = (Below & (HalfBit - 1)) != 0 || Sticky;
  }
  E += Drop;
  if (Half && (Rest || (Kept & 1))) {
    ++Kept;
    if (Precision >= 64 ? Kept == 0 : (Kept >> Precision) != 0) {
      Kept = 1ULL << (Precision >= 64 ? 63 : Precision - 1);
      ++E;
    }
  }
  return {Kept, E};
}

namespace {

// The exponent of the lowest significand bit of the denormals and of the
// smallest normals.
constexpr int LowestBit = 1 - TExtended::ExponentBias - TExtended::FractionBits;

struct TFinite {
  bool Negative;
  int Exponent;  // of the significand's lowest bit
  std::uint64_t Significand;
};

TFinite Unpack(TExtended V) { return {V.Negative(), V.Exponent(), V.Significand()}; }

TExtended Zero(bool Negative) { return TExtended::FromBits(Negative ? TExtended::SignBit : 0, 0); }
TExtended Infinity(bool Negative) {
  return TExtended::FromBits(
      static_cast<std::uint16_t>((Negative ? TExtended::SignBit : 0) | TExtended::ExponentMask),
      TExtended::LeadingBit);
}

// ±(M * 2^E + Sticky) rounded to extended: to nearest, ties to even, at 64
// bits with the lowest bit at 2^-16445 or above (the denormals' grid); a
// result beyond the largest finite value overflows to the infinity.
TOutcome<TExtended> Round(bool Negative, u128 M, int E, bool Sticky) {
  if (M == 0) return {Zero(Negative), 0};
  const TRounded R = RoundBits(M, E, Sticky, 64, LowestBit);
  if (R.Kept == 0) return {Zero(Negative), 0};
  const std::uint16_t Sign = Negative ? TExtended::SignBit : 0;
  if (!(R.Kept >> 63)) return {TExtended::FromBits(Sign, R.Kept), 0};  // a denormal
  const int Field = R.KeptExponent + TExtended::ExponentBias + TExtended::FractionBits;
  if (Field >= TExtended::ExponentMask) return {Infinity(Negative), OverflowBit};
  return {TExtended::FromBits(static_cast<std::uint16_t>(Sign | Field), R.Kept), 0};
}

bool Signalling(TExtended V) { return V.IsNaN() && !(V.Significand() & TExtended::QuietBit); }
TExtended Quieted(TExtended V) {
  return TExtended::FromBits(V.SignExponent(), V.Significand() | TExtended::QuietBit);
}

// The result of an operation on a NaN or a refused pattern, as the unit
// chooses it: a refused pattern is invalid and gives the default NaN; a
// signalling NaN is invalid and comes out quiet; of two NaNs a quiet one
// wins over a signalling one, else the larger significand, else the
// positive one.
bool NaNOperands(TExtended A, TExtended B, TOutcome<TExtended>& Out) {
  if (!A.Supported() || !B.Supported()) {
    Out = {DefaultNaN, InvalidBit};
    return true;
  }
  const bool NaNA = A.IsNaN(), NaNB = B.IsNaN();
  if (!NaNA && !NaNB) return false;
  const std::uint16_t Status = Signalling(A) || Signalling(B) ? InvalidBit : 0;
  TExtended Chosen = NaNA ? A : B;
  if (NaNA && NaNB) {
    if (Signalling(A) != Signalling(B))
      Chosen = Signalling(A) ? B : A;
    else if (A.Significand() != B.Significand())
      Chosen = B.Significand() > A.Significand() ? B : A;
    else
      Chosen = A.Negative() ? B : A;
  }
  Out = {Quieted(Chosen), Status};
  return true;
}

// A + B for operands that are no NaNs and no refused patterns.
TOutcome<TExtended> AddNumbers(TExtended A, TExtended B) {
  if (A.IsInfinity() || B.IsInfinity()) {
    if (A.IsInfinity() && B.IsInfinity() && A.Negative() != B.Negative())
      return {DefaultNaN, InvalidBit};
    return {A.IsInfinity() ? A : B, 0};
  }
  TFinite X = Unpack(A), Y = Unpack(B);
  if (X.Significand == 0 && Y.Significand == 0)
    return {Zero(X.Negative && Y.Negative), 0};  // -0 only from two of them
  if (X.Exponent < Y.Exponent || (X.Exponent == Y.Exponent && X.Significand < Y.Significand)) {
    const TFinite T = X;
    X = Y;
    Y = T;
  }
  // X the larger. Both moved up 62 bits, so that Y moved down to X's scale
  // keeps far more than the bits rounding looks at; what it loses is the
  // sticky bit.
  constexpr int Room = 62;
  const u128 Larger = static_cast<u128>(X.Significand) << Room;
  u128 Smaller = static_cast<u128>(Y.Significand) << Room;
  const int Apart = X.Exponent - Y.Exponent;
  bool Sticky = false;
  if (Apart >= 127) {
    Sticky = Smaller != 0;
    Smaller = 0;
  } else if (Apart > 0) {
    Sticky = (Smaller & ((static_cast<u128>(1) << Apart) - 1)) != 0;
    Smaller >>= Apart;
  }
  const int E = X.Exponent - Room;
  if (X.Negative == Y.Negative) return Round(X.Negative, Larger + Smaller, E, Sticky);
  // Less what was lost below: one unit less, and the rest sticky.
  const u128 Difference = Larger - Smaller - (Sticky ? 1 : 0);
  if (Difference == 0 && !Sticky) return {Zero(false), 0};
  return Round(X.Negative, Difference, E, Sticky);
}

}  // namespace

// The sum of the two significands at one scale, with a sticky bit for what
// the smaller loses below it, rounded once.
TOutcome<TExtended> Sum(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (NaNOperands(A, B, Out)) return Out;
  return AddNumbers(A, B);
}

TOutcome<TExtended> Difference(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (NaNOperands(A, B, Out)) return Out;
  return AddNumbers(A, -B);
}

TOutcome<TExtended> Product(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (NaNOperands(A, B, Out)) return Out;
  const bool Negative = A.Negative() != B.Negative();
  if (A.IsInfinity() || B.IsInfinity()) {
    if (A.IsZero() || B.IsZero()) return {DefaultNaN, InvalidBit};
    return {Infinity(Negative), 0};
  }
  // The product of the significands, exact in 128 bits, rounded once.
  const TFinite X = Unpack(A), Y = Unpack(B);
  return Round(Negative, static_cast<u128>(X.Significand) * Y.Significand, X.Exponent + Y.Exponent,
               false);
}

TOutcome<TExtended> Quotient(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (NaNOperands(A, B, Out)) return Out;
  const bool Negative = A.Negative() != B.Negative();
  if (A.IsInfinity()) {
    if (B.IsInfinity()) return {DefaultNaN, InvalidBit};
    return {Infinity(Negative), 0};
  }
  if (B.IsInfinity()) return {Zero(Negative), 0};
  if (B.IsZero()) {
    if (A.IsZero()) return {DefaultNaN, InvalidBit};
    return {Infinity(Negative), ZeroDivideBit};
  }
  if (A.IsZero()) return {Zero(Negative), 0};
  TFinite X = Unpack(A), Y = Unpack(B);
  // Both significands with their top bit set, so that the quotient of X's
  // moved up 64 bits has 64 or 65 bits; one more from the remainder against
  // half the divisor (2R >= Y, as R >= Y - R), and what is left of the
  // remainder as the sticky bit, settle the rounding.
  const int LeadingX = std::countl_zero(X.Significand), LeadingY = std::countl_zero(Y.Significand);
  X.Significand <<= LeadingX;
  Y.Significand <<= LeadingY;
  const u128 Dividend = static_cast<u128>(X.Significand) << 64;
  const u128 First = Dividend / Y.Significand;
  const auto Remainder = static_cast<std::uint64_t>(Dividend - First * Y.Significand);
  const bool Half = Remainder >= Y.Significand - Remainder;
  const bool Sticky = Half ? Remainder != Y.Significand - Remainder : Remainder != 0;
  return Round(Negative, (First << 1) | (Half ? 1 : 0),
               X.Exponent - LeadingX - (Y.Exponent - LeadingY) - 64 - 1, Sticky);
}

TOutcome<double> ToDouble(TExtended V) {
  const std::uint64_t Sign = V.Negative() ? 1ULL << 63 : 0;
  if (!V.Supported()) return {std::bit_cast<double>(0xFFF8000000000000ULL), InvalidBit};
  if (V.IsNaN()) {
    const std::uint64_t Fraction = ((V.Significand() >> 11) & ((1ULL << 52) - 1)) | (1ULL << 51);
    return {std::bit_cast<double>(Sign | (0x7FFULL << 52) | Fraction),
            static_cast<std::uint16_t>(Signalling(V) ? InvalidBit : 0)};
  }
  const std::uint64_t InfinityBits = Sign | (0x7FFULL << 52);
  if (V.IsInfinity()) return {std::bit_cast<double>(InfinityBits), 0};
  const TFinite X = Unpack(V);
  if (X.Significand == 0) return {std::bit_cast<double>(Sign), 0};
  // Rounded once to nearest, ties to even, at 53 bits with the lowest at
  // 2^-1074 or above (the double denormals' grid).
  const TRounded R = RoundBits(X.Significand, X.Exponent, false, 53, -1074);
  if (R.Kept == 0) return {std::bit_cast<double>(Sign), 0};
  if (!(R.Kept >> 52)) return {std::bit_cast<double>(Sign | R.Kept), 0};  // a denormal
  const int Field = R.KeptExponent + 52 + 1023;
  if (Field >= 0x7FF) return {std::bit_cast<double>(InfinityBits), OverflowBit};
  return {std::bit_cast<double>(Sign | (static_cast<std::uint64_t>(Field) << 52) |
                                (R.Kept & ((1ULL << 52) - 1))),
          0};
}

TOutcome<std::int64_t> ToInt64(TExtended V) {
  constexpr std::int64_t Indefinite = INT64_MIN;
  if (!V.Supported() || V.IsNaN() || V.IsInfinity()) return {Indefinite, InvalidBit};
  const TFinite X = Unpack(V);
  u128 Magnitude;
  if (X.Exponent >= 0) {
    if (X.Significand != 0 && X.Exponent + static_cast<int>(std::bit_width(X.Significand)) > 64)
      return {Indefinite, InvalidBit};
    Magnitude = static_cast<u128>(X.Significand) << X.Exponent;
  } else {
    // Rounded once to nearest, ties to even, on the integers: the lowest
    // kept bit is 2^0; what is above it has at most 63 bits, so
    // the rounding cannot carry out of 64.
    Magnitude = RoundBits(X.Significand, X.Exponent, false, 128, 0).Kept;
  }
  const u128 Limit = (static_cast<u128>(1) << 63) - (X.Negative ? 0 : 1);
  if (Magnitude > Limit) return {Indefinite, InvalidBit};
  const auto M = static_cast<std::uint64_t>(Magnitude);
  return {X.Negative ? static_cast<std::int64_t>(0 - M) : static_cast<std::int64_t>(M), 0};
}

TOrder Compare(TExtended A, TExtended B) {
  if (!A.Supported() || !B.Supported() || A.IsNaN() || B.IsNaN()) return TOrder::Unordered;
  // The magnitudes in order as (exponent of the leading bit, significand
  // moved up to it); zero lowest, the infinities highest.
  struct TKey {
    int Exponent;
    std::uint64_t Significand;
  };
  auto Key = [](TExtended V) -> TKey {
    if (V.IsInfinity()) return {1 << 20, 0};
    const TFinite X = Unpack(V);
    if (X.Significand == 0) return {-(1 << 20), 0};
    const int Leading = std::countl_zero(X.Significand);
    return {X.Exponent - Leading, X.Significand << Leading};
  };
  const TKey KA = Key(A), KB = Key(B);
  const bool ZeroA = KA.Exponent == -(1 << 20), ZeroB = KB.Exponent == -(1 << 20);
  if (ZeroA && ZeroB) return TOrder::Equal;
  const bool NegativeA = A.Negative() && !ZeroA, NegativeB = B.Negative() && !ZeroB;
  if (NegativeA != NegativeB) return NegativeA ? TOrder::Less : TOrder::Greater;
  int Magnitude = 0;  // of |A| against |B|
  if (KA.Exponent != KB.Exponent)
    Magnitude = KA.Exponent < KB.Exponent ? -1 : 1;
  else if (KA.Significand != KB.Significand)
    Magnitude = KA.Significand < KB.Significand ? -1 : 1;
  if (NegativeA) Magnitude = -Magnitude;
  return Magnitude < 0 ? TOrder::Less : Magnitude > 0 ? TOrder::Greater : TOrder::Equal;
}

}  // namespace fpu
