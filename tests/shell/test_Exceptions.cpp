// SPDX-License-Identifier: MIT
// The failure classes: the stack trace a failure carries begins where it
// arose, in our code or in a fault of the checked arithmetic.
#include <gtest/gtest.h>
#include <unwind.h>

#include <functional>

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
[[gnu::noipa, gnu::optimize("no-reorder-blocks-and-partition")]] long double Overflows(
    long double A) {
  return fpu::Mul(A, A);
}

TEST(StackTrace, BeginsWhereTheFailureArose) {
  struct {
    const char* Name;
    std::function<void()> Raise;
    void* Routine;
  } Cases[] = {
      {"raised by our code", [] { ConvertFails(); }, reinterpret_cast<void*>(&ConvertFails)},
      {"a fault of the checked arithmetic", [] { Overflows(1e4000L); },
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

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}
