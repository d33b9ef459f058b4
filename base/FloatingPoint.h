// SPDX-License-Identifier: MIT
#pragma once
// The checked arithmetic: the program's own steps, in the 80-bit extended
// format of Extended.h, rounded to nearest with ties to even.
//
// Each checked operation is one operation of Extended.h; if it met one of
// the three fault conditions (invalid operation, division by zero,
// overflow), it throws the matching failure (EInvalidOp, EDivByZero or
// EOverflow with their fixed messages) right there, before anything later in
// the caller can happen. The arithmetic is integer code, so the order of
// faults and visible effects is the order of the source on every machine.
//
// So each checked operation whose fault must come before another's is a
// statement of its own: the order in which a call's arguments are evaluated
// is unspecified, so in Div(Sub(M, P), Add(Mul(P, M), 1.0)) either
// argument's fault may come first. The Enter command's failures depend on
// which step fails first.
//
//   const TExtended Rise = Sub(M, P);
//   const TExtended Run = Add(Mul(P, M), 1.0);
//   double T = StoreDouble(Div(Rise, Run));  // EOverflow beyond the double range
//   int64_t Pixel = RoundToInt64(T);         // EInvalidOp outside [-2^63, 2^63)

#include <cstdint>

#include "Extended.h"

namespace fpu {

// Leaves the processor's own floating-point unit as the program found it
// fit to share: on x86 the x87 unit emptied, its flags clear and its
// control word the default (all conditions masked, 64-bit significand,
// rounding to nearest), for Qt and the libraries that compute there. None of
// our arithmetic runs on it. Runs first at start-up.
void InitFloatingPoint();

// That control word: all six conditions masked, 64-bit significand,
// rounding to nearest (ties to even), the rounding the arithmetic of
// Extended.h always does. ControlWord() reads the x87 unit's on x86; where
// there is no such unit it is the default word.
inline constexpr std::uint16_t DefaultControlWord = 0x037F;
std::uint16_t ControlWord();

// Throws the failure for the fault bits in Status, the invalid operation
// first. Never returns. Code that finds a fault without meeting it in an
// operation (a NaN to be written, a power of ten beyond the range) raises it
// here with the bit of the operation that would have met it.
[[noreturn]] void RaiseFault(std::uint16_t Status);

[[gnu::always_inline]] inline void Check(std::uint16_t Status) {
  if (__builtin_expect(Status & FaultBits, 0)) RaiseFault(Status);
}

// Forced inline, so that a failure arises in the routine that computes.
template <typename Value>
[[gnu::always_inline]] inline Value Checked(TOutcome<Value> Outcome) {
  Check(Outcome.Status);
  return Outcome.Result;
}

// A + B, A - B, A * B, A / B, each rounded once to extended.
[[gnu::always_inline]] inline TExtended Add(TExtended A, TExtended B) { return Checked(Sum(A, B)); }
[[gnu::always_inline]] inline TExtended Sub(TExtended A, TExtended B) {
  return Checked(Difference(A, B));
}
[[gnu::always_inline]] inline TExtended Mul(TExtended A, TExtended B) {
  return Checked(Product(A, B));
}
[[gnu::always_inline]] inline TExtended Div(TExtended A, TExtended B) {
  return Checked(Quotient(A, B));
}

// The two-argument arctangent of Y over X, in extended precision.
TExtended ArcTan2(TExtended Y, TExtended X);

// Rounds V to double as a store does: EOverflow beyond the double range;
// underflow gives a denormal or zero silently.
[[gnu::always_inline]] inline double StoreDouble(TExtended V) { return Checked(ToDouble(V)); }

// Rounds V to double as StoreDouble does, into Stored; a value beyond the
// double range is no failure here but gives false (Stored is then an
// infinity).
[[gnu::always_inline]] inline bool TryStoreDouble(TExtended V, double& Stored) {
  const TOutcome<double> Outcome = ToDouble(V);
  Stored = Outcome.Result;
  if (Outcome.Status & OverflowBit) return false;
  Check(Outcome.Status);
  return true;
}

// Rounds V to the nearest integer, ties to even, as a signed 64-bit integer;
// EInvalidOp when the result does not fit (V >= 2^63 or V < -2^63).
[[gnu::always_inline]] inline std::int64_t RoundToInt64(TExtended V) { return Checked(ToInt64(V)); }

}  // namespace fpu
