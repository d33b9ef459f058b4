// SPDX-License-Identifier: MIT
#include "DecimalScaling.h"

#include <gmpxx.h>

#include "BigInteger.h"
#include "Int128.h"

namespace {

constexpr u128 MakePow5(int K) {
  u128 P = 1;
  for (int I = 0; I < K; ++I) P *= 5;
  return P;
}

struct TPow5Table {
  u128 Power[56];  // 5^55 < 2^128
  constexpr TPow5Table() : Power() {
    for (int K = 0; K < 56; ++K) Power[K] = MakePow5(K);
  }
};
constexpr TPow5Table Pow5;

// --- Powers of ten to 128 bits -----------------------------------------------
//
// For the powers met with doubles, 10^Power is held as T * 2^Q with T of
// exactly 128 bits, cut (never rounded up) from the exact value, so that
// T * 2^Q <= 10^Power < (T + 1) * 2^Q. A product with it gives the scaled
// value from slightly below, off by less than its 2^-126th part; only when
// that could change what is decided is the exact computation needed.

constexpr int SmallestTabled = -300;
constexpr int LargestTabled = 350;

struct TPowerOfTen {
  u128 Significand;  // the top bit set
  int Exponent;
};

// A 256-bit significand with its top bit set: the working precision in
// which the table is made, one product or quotient by ten at a time, each
// cut at 256 bits, so that the 300 or so cuts stay far below the 128 bits
// kept.
struct TWide {
  std::uint64_t Limb[4];  // Limb[3] the most significant
  int Exponent;
};

constexpr TWide TimesTen(const TWide& W) {
  std::uint64_t Product[5] = {};
  std::uint64_t Carry = 0;
  for (int I = 0; I < 4; ++I) {
    const u128 P = static_cast<u128>(W.Limb[I]) * 10 + Carry;
    Product[I] = static_cast<std::uint64_t>(P);
    Carry = static_cast<std::uint64_t>(P >> 64);
  }
  Product[4] = Carry;  // 4 to 9: the top bit of W times ten
  const int Shift = 64 - std::countl_zero(Product[4]);
  TWide R{};
  for (int I = 0; I < 4; ++I) R.Limb[I] = (Product[I] >> Shift) | (Product[I + 1] << (64 - Shift));
  R.Exponent = W.Exponent + Shift;
  return R;
}

constexpr TWide DividedByTen(const TWide& W) {
  // The quotient of W * 2^64, so that no bit is lost to the division.
  const std::uint64_t Dividend[5] = {0, W.Limb[0], W.Limb[1], W.Limb[2], W.Limb[3]};
  std::uint64_t Quotient[5] = {};
  std::uint64_t Rest = 0;
  for (int I = 4; I >= 0; --I) {
    const u128 Current = (static_cast<u128>(Rest) << 64) | Dividend[I];
    Quotient[I] = static_cast<std::uint64_t>(Current / 10);
    Rest = static_cast<std::uint64_t>(Current % 10);
  }
  const int Shift = std::countl_zero(Quotient[4]);  // 3 or 4
  TWide R{};
  for (int I = 0; I < 4; ++I)
    R.Limb[I] = (Quotient[I + 1] << Shift) | (Quotient[I] >> (64 - Shift));
  R.Exponent = W.Exponent - Shift;
  return R;
}

constexpr TPowerOfTen Kept(const TWide& W) {
  return {(static_cast<u128>(W.Limb[3]) << 64) | W.Limb[2], W.Exponent + 128};
}

struct TPowersOfTen {
  TPowerOfTen Power[LargestTabled - SmallestTabled + 1];
  constexpr TPowersOfTen() : Power() {
    const TWide One{{0, 0, 0, 1ULL << 63}, -255};
    TWide W = One;
    for (int K = 0; K <= LargestTabled; ++K, W = TimesTen(W)) Power[K - SmallestTabled] = Kept(W);
    W = One;
    for (int K = 0; K >= SmallestTabled; --K, W = DividedByTen(W))
      Power[K - SmallestTabled] = Kept(W);
  }
};
constexpr TPowersOfTen PowersOfTen;

// Significand * 2^Exponent * 10^Power from slightly below: Whole and the
// first 64 bits of the fraction (in units of 2^-64). The value lies at or
// above them and below them plus Fraction + 1 + Slack units. False when the
// power is not tabled.
struct TApproximation {
  u128 Whole;
  std::uint64_t Fraction;
  std::uint64_t Slack;
};

bool Approximate(std::uint64_t Significand, int Exponent, int Power, TApproximation& A) {
  if (Power < SmallestTabled || Power > LargestTabled || Significand == 0) return false;
  const int Leading = std::countl_zero(Significand);
  Significand <<= Leading;
  Exponent -= Leading;
  const TPowerOfTen& P = PowersOfTen.Power[Power - SmallestTabled];
  // The 192-bit product High * 2^64 + Low.
  const u128 LowProduct =
      static_cast<u128>(Significand) * static_cast<std::uint64_t>(P.Significand);
  const u128 High =
      static_cast<u128>(Significand) * static_cast<std::uint64_t>(P.Significand >> 64) +
      (LowProduct >> 64);
  const std::uint64_t Low = static_cast<std::uint64_t>(LowProduct);
  // The value is the product times 2^-Shift; the fraction's first 64 bits
  // start at bit Shift - 64.
  const int Shift = -(Exponent + P.Exponent);
  const int Start = Shift - 64;
  if (Start < 0 || Start > 127) return false;
  A.Whole = High >> Start;
  if (Start >= 64)
    A.Fraction = static_cast<std::uint64_t>(High >> (Start - 64));
  else if (Start == 0)
    A.Fraction = Low;
  else
    A.Fraction = (Low >> Start) | (static_cast<std::uint64_t>(High) << (64 - Start));
  // Off by less than the value's 2^-126th part: below 2^62 that is less
  // than a unit of the fraction.
  A.Slack = static_cast<std::uint64_t>(A.Whole >> 62) + 1;
  return true;
}

// --- The exact computation ----------------------------------------------------

mpz_class PowerOf(unsigned long Base, int Exponent) {
  mpz_class Power;
  mpz_ui_pow_ui(Power.get_mpz_t(), Base, static_cast<unsigned long>(Exponent));
  return Power;
}

// The same in big integers, for the scales that 128 bits do not cover.
TScaled ScaleBig(std::uint64_t Significand, int Exponent, int Power) {
  mpz_class Num = MpzOf(Significand), Den = 1;
  if (Power >= 0)
    Num *= PowerOf(5, Power);
  else
    Den = PowerOf(5, -Power);
  const long Binary = static_cast<long>(Exponent) + Power;
  if (Binary >= 0)
    Num <<= static_cast<mp_bitcnt_t>(Binary);
  else
    Den <<= static_cast<mp_bitcnt_t>(-Binary);
  mpz_class Whole, Rest;
  mpz_tdiv_qr(Whole.get_mpz_t(), Rest.get_mpz_t(), Num.get_mpz_t(), Den.get_mpz_t());
  TScaled R;
  R.Whole = mpz_sizeinbase(Whole.get_mpz_t(), 2) > 63 ? UINT64_MAX : Uint64Of(Whole);
  R.HalfOrMore = 2 * Rest >= Den;
  return R;
}

TScaled ScaleExactly(std::uint64_t Significand, int Exponent, int Power) {
  // 10^j = 5^j * 2^j: the power of two joins the binary exponent, so 128
  // bits cover the magnitudes met in practice.
  const int Binary = Exponent + Power;
  u128 Num, Den;
  if (Power >= 0) {
    if (Power > 27) return ScaleBig(Significand, Exponent, Power);
    Num = static_cast<u128>(Significand) * Pow5.Power[Power];
    if (Binary >= 0) {
      if (BitWidth(Num) + Binary > 64) return {UINT64_MAX, false};
      return {static_cast<std::uint64_t>(Num << Binary), false};
    }
    const int Shift = -Binary;
    if (Shift > 127) return ScaleBig(Significand, Exponent, Power);
    const u128 Whole = Num >> Shift;
    if (Whole > UINT64_MAX) return {UINT64_MAX, false};
    return {static_cast<std::uint64_t>(Whole), ((Num >> (Shift - 1)) & 1) != 0};
  }
  if (-Power > 55) return ScaleBig(Significand, Exponent, Power);
  Den = Pow5.Power[-Power];
  Num = Significand;
  if (Binary >= 0) {
    if (BitWidth(Significand) + Binary > 127) return ScaleBig(Significand, Exponent, Power);
    Num <<= Binary;
  } else {
    if (BitWidth(Den) - Binary > 127) return ScaleBig(Significand, Exponent, Power);
    Den <<= -Binary;
  }
  const u128 Whole = Num / Den;
  const u128 Rest = Num - Whole * Den;
  if (Whole > UINT64_MAX) return {UINT64_MAX, false};
  return {static_cast<std::uint64_t>(Whole), Rest >= Den - Rest};
}

// 10^25 - 22204460493 = JustBelowHigh * 10^10 + JustBelowLow, the bound of
// the "just below a power of ten" rule at 25 digits: an odd number that no
// value times 10^(25 - Power) can equal, so the comparison is strict either
// way. Both the exact test and the fast one take it from here.
constexpr std::uint64_t JustBelowHigh = 999999999999997ULL, JustBelowLow = 7795539507ULL;

bool JustBelowExactly(std::uint64_t Significand, int Exponent, int Power) {
  mpz_class Left = PowerOf(10, 25 - Power) * MpzOf(Significand);
  mpz_class Right = MpzOf(JustBelowHigh) * MpzOf(10000000000ULL) + MpzOf(JustBelowLow);
  if (Exponent >= 0)
    Left <<= static_cast<mp_bitcnt_t>(Exponent);
  else
    Right <<= static_cast<mp_bitcnt_t>(-Exponent);
  return Left > Right;
}

}  // namespace

TScaled ScaleByPowerOfTen(std::uint64_t Significand, int Exponent, int Power) {
  TApproximation A;
  if (Approximate(Significand, Exponent, Power, A) && A.Whole <= UINT64_MAX &&
      A.Fraction <= UINT64_MAX - 1 - A.Slack) {
    // No carry into the integer part can hide in the slack; the half is
    // decided unless the slack straddles it.
    constexpr std::uint64_t Half = 1ULL << 63;
    if (A.Fraction >= Half) return {static_cast<std::uint64_t>(A.Whole), true};
    if (A.Fraction + 1 + A.Slack <= Half) return {static_cast<std::uint64_t>(A.Whole), false};
  }
  return ScaleExactly(Significand, Exponent, Power);
}

bool JustBelowPowerOfTen(std::uint64_t Significand, int Exponent, int Power) {
  constexpr u128 Bound = static_cast<u128>(JustBelowHigh) * 10000000000ULL + JustBelowLow;
  TApproximation A;
  if (Approximate(Significand, Exponent, 25 - Power, A)) {
    if (A.Whole > Bound || (A.Whole == Bound && A.Fraction > 0)) return true;
    if (A.Whole < Bound && A.Fraction <= UINT64_MAX - 1 - A.Slack) return false;
  }
  return JustBelowExactly(Significand, Exponent, Power);
}
