// SPDX-License-Identifier: MIT
// The exact decimal scaling behind the written digits, against big-integer
// arithmetic: over every tabled power of ten, at the exact halves and whole
// numbers where a product cut short would decide wrongly, and on both sides
// of the double variant's distance below a power of ten.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "BigInteger.h"
#include "DecimalScaling.h"

namespace {

// Significand * 2^Exponent * 10^Power as the fraction Num / Den.
void Exact(std::uint64_t Significand, int Exponent, int Power, mpz_class& Num, mpz_class& Den) {
  mpz_class Ten;
  mpz_ui_pow_ui(Ten.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(Power)));
  Num = MpzOf(Significand);
  Den = 1;
  if (Power >= 0)
    Num *= Ten;
  else
    Den = Ten;
  if (Exponent >= 0)
    Num <<= static_cast<mp_bitcnt_t>(Exponent);
  else
    Den <<= static_cast<mp_bitcnt_t>(-Exponent);
}

void ExpectScaled(std::uint64_t Significand, int Exponent, int Power) {
  mpz_class Num, Den, Whole, Rest;
  Exact(Significand, Exponent, Power, Num, Den);
  mpz_tdiv_qr(Whole.get_mpz_t(), Rest.get_mpz_t(), Num.get_mpz_t(), Den.get_mpz_t());
  const TScaled Got = ScaleByPowerOfTen(Significand, Exponent, Power);
  SCOPED_TRACE(testing::Message() << Significand << " * 2^" << Exponent << " * 10^" << Power);
  // Beyond 63 bits the writing only needs to know that the part is large.
  // Compared as decimal texts, which no width of long can cut.
  if (mpz_sizeinbase(Whole.get_mpz_t(), 2) <= 63) {
    EXPECT_EQ(std::to_string(Got.Whole), Whole.get_str());
    EXPECT_EQ(Got.HalfOrMore, 2 * Rest >= Den);
  } else {
    EXPECT_GE(Got.Whole, 1ULL << 63);
  }
}

// The binary exponent that brings Significand * 10^Power near 10^Digits.
int ExponentFor(std::uint64_t Significand, int Power, int Digits) {
  const double Log2 = std::log2(static_cast<double>(Significand)) + Power * std::log2(10.0);
  return static_cast<int>(std::floor(Digits * std::log2(10.0) - Log2));
}

TEST(DecimalScaling, EveryTabledPowerAtFifteenDigits) {
  std::mt19937_64 Random(15);
  for (int Power = -300; Power <= 350; ++Power)
    for (int Round = 0; Round < 20; ++Round) {
      const std::uint64_t Significand = Random() | 1ULL << 63;
      ExpectScaled(Significand, ExponentFor(Significand, Power, 14 + Round % 3), Power);
    }
}

TEST(DecimalScaling, ExactHalvesAndWholeNumbers) {
  // n + 1/2 and n themselves, for n of 14 to 16 digits, written with every
  // power of ten that gives them exactly: (2n + 1) * 2^-1 = x * 10^Power.
  std::mt19937_64 Random(16);
  for (int Round = 0; Round < 2000; ++Round) {
    const std::uint64_t N = 100000000000000ULL + Random() % 9000000000000000ULL;
    const bool Half = Round % 2;
    // The value (2n + 1) * 10^-Power / 2 for Power <= 0, a dyadic number.
    const int Power = -static_cast<int>(Random() % 5);
    mpz_class X = 2 * MpzOf(N);
    if (Half) X += 1;
    mpz_class Ten;
    mpz_ui_pow_ui(Ten.get_mpz_t(), 10, static_cast<unsigned long>(-Power));
    X *= Ten;
    // X / 2 as Significand * 2^Exponent with a 64-bit significand.
    const int Bits = static_cast<int>(mpz_sizeinbase(X.get_mpz_t(), 2));
    if (Bits > 64) continue;
    ExpectScaled(Uint64Of(X), -1, Power);
    ExpectScaled(Uint64Of(X) << (64 - Bits), -1 - (64 - Bits), Power);
  }
  // Small exact values scaled up: k * 2^-j * 10^Power lands on halves too.
  for (int Power = 1; Power <= 40; ++Power)
    for (int J = 1; J <= 60; ++J) ExpectScaled(1ULL << 63, -63 - J, Power);
}

TEST(DecimalScaling, DenormalAndExtremeScales) {
  std::mt19937_64 Random(17);
  for (int Round = 0; Round < 3000; ++Round) {
    // Significands of any length, as denormals have them.
    const std::uint64_t Significand = (Random() >> (Random() % 64)) | 1;
    const int Power = static_cast<int>(Random() % 700) - 330;
    ExpectScaled(Significand, ExponentFor(Significand, Power, 14), Power);
  }
  // Beyond the table, and far from 15 digits.
  ExpectScaled(1ULL << 63, -16445, 4951);
  ExpectScaled(0xFFFFFFFFFFFFFFFFULL, 16320, -4918);
  ExpectScaled(12345, 10, -3);
  ExpectScaled(1ULL << 63, 0, 5);
  // Below the table the big integers give every whole part, of 15 digits
  // and more: more than a 32-bit long holds (about 1e316 written with 15 digits).
  ExpectScaled(0xDCBFFFFFFFFFFFFFULL, 1050 - 63, -301);
  EXPECT_GT(ScaleByPowerOfTen(0xDCBFFFFFFFFFFFFFULL, 1050 - 63, -301).Whole, 0xFFFFFFFFu);
}

// A * 10^(25 - Power) > 10^25 - 22204460493, checked exactly.
bool JustBelowExactly(std::uint64_t Significand, int Exponent, int Power) {
  mpz_class Num, Den;
  Exact(Significand, Exponent, 25 - Power, Num, Den);
  return Num > mpz_class("9999999999999977795539507") * Den;
}

TEST(DecimalScaling, JustBelowAPowerOfTenOnBothSides) {
  // The doubles around 10^Power * (1 - 2.2204460493E-15) for small powers.
  for (int Power = -320; Power <= -5; ++Power) {
    const long double Edge = std::pow(10.0L, Power) * (1 - 2.2204460493E-15L);
    double D = static_cast<double>(Edge);
    for (int Step = 0; Step < 8; ++Step) D = std::nextafter(D, 0.0);
    for (int Step = 0; Step < 16; ++Step, D = std::nextafter(D, 1.0)) {
      int Exponent;
      const double Fraction = std::frexp(D, &Exponent);
      const std::uint64_t Significand = static_cast<std::uint64_t>(std::ldexp(Fraction, 64));
      SCOPED_TRACE(testing::Message() << D);
      EXPECT_EQ(JustBelowPowerOfTen(Significand, Exponent - 64, Power),
                JustBelowExactly(Significand, Exponent - 64, Power));
    }
  }
}

}  // namespace
