// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
// Before mpfr.h, which then declares its intmax_t functions.
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "Exceptions.h"
#include "ExtendedLiteral.h"
#include "FloatingPoint.h"

using namespace fpu;

namespace {

TEST(FloatingPoint, OperandOrderAndExtendedRounding) {
  EXPECT_EQ(Sub(5.0, 3.0), 2.0);
  EXPECT_EQ(Div(6.0, 3.0), 2.0);
  EXPECT_EQ(Mul(-2.5, 4.0), -10.0);
  EXPECT_EQ(Add(0.5, -2.0), -1.5);
  // 1 + 2^-63 exists in extended precision but not in double.
  const double Tiny = std::ldexp(1.0, -63);
  EXPECT_NE(Add(1.0, Tiny), 1.0);
  EXPECT_EQ(StoreDouble(Add(1.0, Tiny)), 1.0);
  // Ties to even at the 64th bit.
  EXPECT_EQ(Add(1.0, std::ldexp(1.0, -64)), 1.0);
}

// The arctangent is the extended value nearest to the exact one: here
// against MPFR at 256 bits, rounded once more to 64 (a tie so close that
// the second rounding could matter has no chance in these cases).
TEST(FloatingPoint, ArcTangentIsCorrectlyRounded) {
  EXPECT_TRUE(ArcTan2(1.0, 1.0).SameBits(TExtended::FromBits(0x3FFE, 0xC90FDAA22168C235)));
  EXPECT_TRUE(ArcTan2(INFINITY, 1.0).SameBits(TExtended::FromBits(0x3FFF, 0xC90FDAA22168C235)));
  EXPECT_TRUE(ArcTan2(0.0, 1.0).SameBits(0.0));
  EXPECT_TRUE(ArcTan2(-0.0, 1.0).SameBits(-0.0));
  EXPECT_TRUE(ArcTan2(0x1p-1074, 1.0).SameBits(0x1p-1074));
  // The smallest denormal over 2^100 is below every extended value but
  // zero: half the smallest denormal or less rounds to zero.
  EXPECT_TRUE(ArcTan2(TExtended::FromBits(0, 1), 0x1p100).SameBits(0.0));
  EXPECT_THROW(ArcTan2(TExtended::FromBits(0x3FFF, 1), 1.0), EInvalidOp);  // a refused pattern

  std::mt19937_64 Random(3);
  mpfr_t Exact, Rounded;
  mpfr_init2(Exact, 256);
  mpfr_init2(Rounded, 64);
  for (int I = 0; I < 20000; ++I) {
    // Tangents over 2^-70 ... 2^70, as the Enter command's doubles.
    const double T = std::ldexp(1.0 + std::ldexp(static_cast<double>(Random() >> 11), -53),
                                static_cast<int>(Random() % 141) - 70);
    mpfr_set_d(Exact, T, MPFR_RNDN);
    mpfr_atan(Exact, Exact, MPFR_RNDN);
    mpfr_set(Rounded, Exact, MPFR_RNDN);
    const long E = mpfr_get_exp(Rounded);
    mpfr_mul_2si(Rounded, Rounded, 64 - E, MPFR_RNDN);
    const TExtended Want = TExtended::FromBits(static_cast<std::uint16_t>(E - 1 + 16383),
                                               mpfr_get_uj(Rounded, MPFR_RNDN));
    ASSERT_TRUE(ArcTan2(T, 1.0).SameBits(Want)) << std::hexfloat << T;
  }
  mpfr_clear(Exact);
  mpfr_clear(Rounded);
}

TEST(FloatingPoint, RoundToInt64IsNearestEvenWithinTheSignedRange) {
  struct {
    TExtended V;
    std::int64_t Expected;
  } Cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {3.49_x, 3},
      {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
      {9223372036854774784.0, 9223372036854774784},  // 2^63 - 1024, the double below 2^63
  };
  for (auto C : Cases) EXPECT_EQ(RoundToInt64(C.V), C.Expected) << StoreDouble(C.V);
}

TEST(FloatingPoint, EachFaultRaisesItsFailure) {
  struct Case {
    const char* Name;
    void (*Run)();
    const char* Message;
  };
  const Case Cases[] = {
      {"divide by zero", [] { Div(2.0, 0.0); }, "Division by zero"},
      {"zero over zero", [] { Div(0.0, 0.0); }, "Invalid floating point operation"},
      {"extended overflow", [] { Mul(LargestFinite, 2.0); }, "Floating point overflow"},
      {"store beyond double", [] { StoreDouble(1e309_x); }, "Floating point overflow"},
      {"round 2^63", [] { RoundToInt64(9223372036854775808.0); },
       "Invalid floating point operation"},
      {"round below -2^63", [] { RoundToInt64(-9223372036854777856.0); },
       "Invalid floating point operation"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      C.Run();
      ADD_FAILURE() << "no failure";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  EXPECT_THROW(Div(1.0, 0.0), EDivByZero);
  EXPECT_THROW(Div(1.0, 0.0), EInterror);
  EXPECT_THROW(StoreDouble(1e400_x), EOverflow);
  EXPECT_THROW(StoreDouble(1e400_x), EMathError);
  EXPECT_THROW(RoundToInt64(1e19), EInvalidOp);
  EXPECT_THROW(RoundToInt64(1e19), EExternal);
  double Stored = 0;
  EXPECT_FALSE(TryStoreDouble(1e400_x, Stored));
  EXPECT_EQ(Stored, std::numeric_limits<double>::infinity());
}

TEST(FloatingPoint, UnderflowIsSilent) {
  EXPECT_EQ(StoreDouble(1e-400_x), 0.0);
  EXPECT_GT(StoreDouble(1e-310_x), 0.0);
  EXPECT_EQ(Div(1e-4940_x, 1e100), 0.0);
}

}  // namespace
