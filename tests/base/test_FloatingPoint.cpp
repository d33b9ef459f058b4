// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Exceptions.h"
#include "FloatingPoint.h"

using namespace fpu;

namespace {

class FloatingPointTest : public ::testing::Test {
 protected:
  void SetUp() override { InitFloatingPoint(); }
  // After a failure the unit must be clean, so that the next step is too.
  void ExpectClean() {
    EXPECT_EQ(StatusWord() & FaultBits, 0);
    EXPECT_EQ(Add(1.0L, 2.0L), 3.0L);
  }
};

TEST_F(FloatingPointTest, InitLoadsExtendedPrecisionAndNearestWithEverythingMasked) {
  EXPECT_EQ(ControlWord(), 0x037F);
  EXPECT_EQ(StatusWord() & 0x3F, 0);
}

TEST_F(FloatingPointTest, OperandOrderAndExtendedRounding) {
  EXPECT_EQ(Sub(5.0L, 3.0L), 2.0L);
  EXPECT_EQ(Div(6.0L, 3.0L), 2.0L);
  EXPECT_EQ(Mul(-2.5L, 4.0L), -10.0L);
  EXPECT_EQ(Add(0.5L, -2.0L), -1.5L);
  // 1 + 2^-63 exists in extended precision but not in double.
  const long double Tiny = std::ldexp(1.0L, -63);
  EXPECT_NE(Add(1.0L, Tiny), 1.0L);
  EXPECT_EQ(StoreDouble(Add(1.0L, Tiny)), 1.0);
  // Ties to even at the 64th bit.
  EXPECT_EQ(Add(1.0L, std::ldexp(1.0L, -64)), 1.0L);
  EXPECT_EQ(ArcTan2(1.0L, 1.0L), std::atan2(1.0L, 1.0L));
  EXPECT_EQ(ArcTan2(0.0L, 1.0L), 0.0L);
}

TEST_F(FloatingPointTest, RoundToInt64IsNearestEvenWithinTheSignedRange) {
  struct {
    long double V;
    std::int64_t Expected;
  } Cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {3.49L, 3},
      {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()},
      {9223372036854774784.0L, 9223372036854774784},  // 2^63 - 1024, the double below 2^63
  };
  for (auto C : Cases) EXPECT_EQ(RoundToInt64(C.V), C.Expected) << static_cast<double>(C.V);
}

TEST_F(FloatingPointTest, EachFaultRaisesItsFailureAndLeavesTheUnitClean) {
  const long double Huge = std::numeric_limits<long double>::max();
  struct Case {
    const char* Name;
    void (*Run)(long double);
    const char* Message;
  };
  const Case Cases[] = {
      {"divide by zero", [](long double) { Div(2.0L, 0.0L); }, "Division by zero"},
      {"zero over zero", [](long double) { Div(0.0L, 0.0L); }, "Invalid floating point operation"},
      {"extended overflow", [](long double H) { Mul(H, 2.0L); }, "Floating point overflow"},
      {"store beyond double", [](long double) { StoreDouble(1e309L); }, "Floating point overflow"},
      {"round 2^63", [](long double) { RoundToInt64(9223372036854775808.0L); },
       "Invalid floating point operation"},
      {"round below -2^63", [](long double) { RoundToInt64(-9223372036854777856.0L); },
       "Invalid floating point operation"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      C.Run(Huge);
      ADD_FAILURE() << "no failure";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    ExpectClean();
  }
  EXPECT_THROW(Div(1.0L, 0.0L), EDivByZero);
  EXPECT_THROW(Div(1.0L, 0.0L), EInterror);
  EXPECT_THROW(StoreDouble(1e400L), EOverflow);
  EXPECT_THROW(StoreDouble(1e400L), EMathError);
  EXPECT_THROW(RoundToInt64(1e19L), EInvalidOp);
  EXPECT_THROW(RoundToInt64(1e19L), EExternal);
}

TEST_F(FloatingPointTest, UnderflowIsSilent) {
  EXPECT_EQ(StoreDouble(1e-400L), 0.0);
  EXPECT_GT(StoreDouble(1e-310L), 0.0);
  EXPECT_EQ(Div(1e-4940L, 1e100L), 0.0L);
  ExpectClean();
}

TEST_F(FloatingPointTest, StaleFlagsOfOthersDoNotLeakIntoOurSteps) {
  // Another library's masked invalid operation leaves its flag set.
  volatile long double Zero = 0.0L;
  volatile long double Nan = Zero / Zero;
  (void)Nan;
  EXPECT_NE(StatusWord() & InvalidBit, 0);
  EXPECT_EQ(Mul(3.0L, 4.0L), 12.0L);
}

}  // namespace
