// SPDX-License-Identifier: MIT
#include "DecimalScaling.h"

#include <gmpxx.h>

namespace {

using u128 = unsigned __int128;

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

int BitLength(std::uint64_t X) { return X ? 64 - __builtin_clzll(X) : 0; }
int BitLength(u128 X) {
  const std::uint64_t High = static_cast<std::uint64_t>(X >> 64);
  return High ? 64 + BitLength(High) : BitLength(static_cast<std::uint64_t>(X));
}

mpz_class PowerOf(unsigned long Base, int Exponent) {
  mpz_class Power;
  mpz_ui_pow_ui(Power.get_mpz_t(), Base, static_cast<unsigned long>(Exponent));
  return Power;
}

// The same in big integers, for the scales that 128 bits do not cover.
TScaled ScaleBig(std::uint64_t Significand, int Exponent, int Power) {
  mpz_class Num = Significand, Den = 1;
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
  R.Whole = mpz_sizeinbase(Whole.get_mpz_t(), 2) > 63 ? UINT64_MAX : Whole.get_ui();
  R.HalfOrMore = 2 * Rest >= Den;
  return R;
}

}  // namespace

TScaled ScaleByPowerOfTen(std::uint64_t Significand, int Exponent, int Power) {
  // 10^j = 5^j * 2^j: the power of two joins the binary exponent, so 128
  // bits cover the magnitudes met in practice.
  const int Binary = Exponent + Power;
  u128 Num, Den;
  if (Power >= 0) {
    if (Power > 27) return ScaleBig(Significand, Exponent, Power);
    Num = static_cast<u128>(Significand) * Pow5.Power[Power];
    if (Binary >= 0) {
      if (BitLength(Num) + Binary > 64) return {UINT64_MAX, false};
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
    if (BitLength(Significand) + Binary > 127) return ScaleBig(Significand, Exponent, Power);
    Num <<= Binary;
  } else {
    if (BitLength(Den) - Binary > 127) return ScaleBig(Significand, Exponent, Power);
    Den <<= -Binary;
  }
  const u128 Whole = Num / Den;
  const u128 Rest = Num - Whole * Den;
  if (Whole > UINT64_MAX) return {UINT64_MAX, false};
  return {static_cast<std::uint64_t>(Whole), Rest >= Den - Rest};
}

bool JustBelowPowerOfTen(std::uint64_t Significand, int Exponent, int Power) {
  mpz_class Left = PowerOf(10, 25 - Power) * Significand;
  mpz_class Right("9999999999999977795539507", 10);
  if (Exponent >= 0)
    Left <<= static_cast<mp_bitcnt_t>(Exponent);
  else
    Right <<= static_cast<mp_bitcnt_t>(-Exponent);
  return Left > Right;
}
