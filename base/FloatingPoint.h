// SPDX-License-Identifier: MIT
#pragma once
// The floating-point environment and its checked arithmetic.
//
// All of the program's own arithmetic runs on the x87 unit in the 80-bit
// extended format, rounded to nearest with ties to even. The unit keeps its
// three fault conditions (invalid operation, division by zero, overflow)
// masked, because Qt, the font engine and the graphics libraries share this
// process and may compute with infinities on purpose. Instead every step of
// ours is one of the checked operations below: each clears the unit's flags,
// runs a single x87 instruction, reads the status word and, if a fault
// condition was met, clears the flags and throws the matching failure
// (EDivByZero, EOverflow or EInvalidOp with their fixed messages) right there,
// before anything later in the caller can happen.
//
// Each operation is one `asm volatile` block with a memory clobber, so the
// compiler can neither fold it at compile time, nor fuse it with a
// neighbour, nor move it across another check, a store or a call: the order
// of faults and visible effects is the order of the source.
//
//   long double T = Div(Sub(M, P), Add(Mul(P, M), 1.0L));
//   double Stored = StoreDouble(T);      // EOverflow if beyond the double range
//   int64_t Pixel = RoundToInt64(Stored);// EInvalidOp outside [-2^63, 2^63)

#include <cfloat>
#include <cstdint>

#include "Extended.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit extended format");
#if !defined(__x86_64__) && !defined(__i386__)
#error "the checked arithmetic needs an x87 floating-point unit"
#endif

namespace fpu {

// The control word the program runs with: all six conditions masked, 64-bit
// significand, rounding to nearest (ties to even).
inline constexpr std::uint16_t DefaultControlWord = 0x037F;

// Empties the x87 register stack, clears its flags and loads the default
// control word. Runs first at start-up, before any other code of ours.
void InitFloatingPoint();

std::uint16_t ControlWord();
std::uint16_t StatusWord();

// Throws the failure for the fault bits in Status, the invalid operation
// first. Never returns. Code that finds a fault without meeting it in an
// operation (a NaN to be written, a power of ten beyond the range) raises it
// here with the bit of the operation that would have met it.
[[noreturn]] void RaiseFault(std::uint16_t Status);

inline void Check(std::uint16_t Status) {
  if (__builtin_expect(Status & FaultBits, 0)) RaiseFault(Status);
}

#define FPU_BINARY_OP(Name, Insn)                                \
  inline long double Name(long double A, long double B) {        \
    std::uint16_t Status;                                        \
    asm volatile("fnclex\n\t" Insn " %%st(1), %%st\n\tfnstsw %1" \
                 : "+t"(A), "=a"(Status)                         \
                 : "u"(B)                                        \
                 : "memory");                                    \
    Check(Status);                                               \
    return A;                                                    \
  }

// A + B, A - B, A * B, A / B, each rounded once to extended.
FPU_BINARY_OP(Add, "fadd")
FPU_BINARY_OP(Sub, "fsub")
FPU_BINARY_OP(Mul, "fmul")
FPU_BINARY_OP(Div, "fdiv")

#undef FPU_BINARY_OP

// The two-argument arctangent of Y over X, in extended precision.
inline long double ArcTan2(long double Y, long double X) {
  long double R;
  std::uint16_t Status;
  asm volatile("fnclex\n\tfpatan\n\tfnstsw %1"
               : "=t"(R), "=a"(Status)
               : "0"(X), "u"(Y)
               : "st(1)", "memory");
  Check(Status);
  return R;
}

// Rounds V to double as a store does: EOverflow beyond the double range;
// underflow gives a denormal or zero silently.
inline double StoreDouble(long double V) {
  double R;
  std::uint16_t Status;
  asm volatile("fnclex\n\tfstpl %0\n\tfnstsw %1" : "=m"(R), "=a"(Status) : "t"(V) : "st", "memory");
  Check(Status);
  return R;
}

// Rounds V to double as StoreDouble does, into Stored; a value beyond the
// double range is no failure here but gives false (Stored is then an
// infinity).
inline bool TryStoreDouble(long double V, double& Stored) {
  std::uint16_t Status;
  asm volatile("fnclex\n\tfstpl %0\n\tfnstsw %1"
               : "=m"(Stored), "=a"(Status)
               : "t"(V)
               : "st", "memory");
  if (Status & OverflowBit) {
    asm volatile("fnclex" : : : "memory");
    return false;
  }
  Check(Status);
  return true;
}

// Rounds V to the nearest integer, ties to even, as a signed 64-bit integer;
// EInvalidOp when the result does not fit (V >= 2^63 or V < -2^63).
inline std::int64_t RoundToInt64(long double V) {
  std::int64_t R;
  std::uint16_t Status;
  asm volatile("fnclex\n\tfistpll %0\n\tfnstsw %1"
               : "=m"(R), "=a"(Status)
               : "t"(V)
               : "st", "memory");
  Check(Status);
  return R;
}

}  // namespace fpu
