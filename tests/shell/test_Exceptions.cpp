// SPDX-License-Identifier: MIT
// The failure classes: the stack trace a failure carries begins where it
// arose, in our code or in a fault of the checked arithmetic, and is taken
// only while a debug log is open.
#include <gtest/gtest.h>
#include <unwind.h>

#include <functional>

#include "DebugLog.h"
#include "Exceptions.h"
#include "FloatingPoint.h"
#include "QtTestMain.h"

namespace {

void* RoutineOf(void* ReturnAddress) {
  return _Unwind_FindEnclosingFunction(static_cast<char*>(ReturnAddress) - 1);
}

// Kept in one piece, so that the routine's start tells whether an address
// lies in it.
[[gnu::noipa, gnu::optimize("no-reorder-blocks-and-partition")]] void ConvertFails() {
  throw EConvertError("\"abc\" is an invalid float");
}
[[gnu::noipa, gnu::optimize("no-reorder-blocks-and-partition")]] fpu::TExtended Overflows(
    fpu::TExtended A) {
  return fpu::Mul(A, A);
}

// 2^13000, whose square is beyond the extended range.
constexpr fpu::TExtended Large = fpu::TExtended::FromBits(16383 + 13000, 1ULL << 63);

// The trace is taken for the debug log only; one that goes nowhere will do.
class StackTrace : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenDebugLog("/dev/null")); }
  void TearDown() override { CloseDebugLog(); }
};

TEST_F(StackTrace, BeginsWhereTheFailureArose) {
  struct {
    const char* Name;
    std::function<void()> Raise;
    void* Routine;
  } Cases[] = {
      {"raised by our code", [] { ConvertFails(); }, reinterpret_cast<void*>(&ConvertFails)},
      {"a fault of the checked arithmetic", [] { Overflows(Large); },
       reinterpret_cast<void*>(&Overflows)},
  };
  for (const auto& C : Cases) {
    try {
      C.Raise();
      ADD_FAILURE() << C.Name << ": nothing raised";
    } catch (const Exception& E) {
      ASSERT_GE(E.Addresses().size(), 2u) << C.Name;
      EXPECT_EQ(RoutineOf(E.Addresses()[0]), C.Routine) << C.Name;
    }
  }
}

// Without a log, a failure costs no more than its message.
TEST(StackTraceWithoutALog, IsNotTaken) {
  CloseDebugLog();
  for (const std::function<void()>& Raise :
       {std::function<void()>(ConvertFails), std::function<void()>([] { Overflows(Large); })}) {
    try {
      Raise();
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception& E) {
      EXPECT_TRUE(E.Addresses().empty());
      EXPECT_FALSE(E.Message().empty());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}
