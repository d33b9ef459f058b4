// SPDX-License-Identifier: MIT
#include "FloatingPoint.h"

#include <cstdint>
// Before mpfr.h, which then declares its intmax_t functions.
#include <mpfr.h>

#include "Exceptions.h"

namespace fpu {

void InitFloatingPoint() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t Word = DefaultControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(Word) : "memory");
#endif
}

std::uint16_t ControlWord() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t Word;
  asm volatile("fnstcw %0" : "=m"(Word) : : "memory");
  return Word;
#else
  return DefaultControlWord;
#endif
}

void RaiseFault(std::uint16_t Status) {
  // The failure arose at the operation that met the fault, in our caller.
  RAISE_FOR_CALLER();
  if (Status & InvalidBit) throw EInvalidOp("Invalid floating point operation");
  if (Status & ZeroDivideBit) throw EDivByZero("Division by zero");
  throw EOverflow("Floating point overflow");
}

namespace {

// The extended value as an MPFR number of 64 bits, exactly.
void Load(mpfr_ptr To, TExtended V) {
  if (V.IsInfinity()) {
    mpfr_set_inf(To, V.Negative() ? -1 : 1);
  } else if (V.Significand() == 0) {
    mpfr_set_zero(To, V.Negative() ? -1 : 1);
  } else {
    mpfr_set_uj_2exp(To, V.Significand(), V.Exponent(), MPFR_RNDN);
    if (V.Negative()) mpfr_neg(To, To, MPFR_RNDN);
  }
}

// A finite MPFR number of 64 bits inside the extended range (denormals
// already rounded) as the extended value.
TExtended Stored(mpfr_srcptr From) {
  const bool Negative = mpfr_signbit(From);
  if (mpfr_zero_p(From)) return Negative ? -TExtended(0.0) : TExtended(0.0);
  // From = 0.1b... * 2^E, so its top bit is 2^(E - 1); the 64 bits are the
  // significand moved up by 64 - E.
  const long E = mpfr_get_exp(From);
  MPFR_DECL_INIT(Moved, 64);
  mpfr_mul_2si(Moved, From, 64 - E, MPFR_RNDN);
  mpfr_abs(Moved, Moved, MPFR_RNDN);
  std::uint64_t Significand = mpfr_get_uj(Moved, MPFR_RNDN);
  long Field = E - 1 + TExtended::ExponentBias;
  if (Field <= 0) {  // a denormal: its bits from 2^-16445 up
    Significand >>= 1 - Field;
    Field = 0;
  }
  return TExtended::FromBits(
      static_cast<std::uint16_t>((Negative ? TExtended::SignBit : 0) | Field), Significand);
}

}  // namespace

// The value nearest to the exact arctangent, by MPFR at 64 bits, rounded
// to nearest with ties to even in the extended exponent range, denormals
// included: the same on every machine.
TExtended ArcTan2(TExtended Y, TExtended X) {
  // A NaN or a refused pattern goes through as through any other operation.
  if (!Y.Supported() || !X.Supported() || Y.IsNaN() || X.IsNaN()) return Checked(Sum(Y, X));
  const mpfr_exp_t SavedMin = mpfr_get_emin(), SavedMax = mpfr_get_emax();
  // Of x = 0.1b... * 2^e: the smallest denormal is 2^-16445, the largest
  // finite value below 2^16384.
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  MPFR_DECL_INIT(A, 64);
  MPFR_DECL_INIT(B, 64);
  MPFR_DECL_INIT(R, 64);
  Load(A, Y);
  Load(B, X);
  int Rounded;
  if (mpfr_cmp_ui(B, 1) == 0)
    Rounded = mpfr_atan(R, A, MPFR_RNDN);  // the Enter command's arctangent of t over 1
  else
    Rounded = mpfr_atan2(R, A, B, MPFR_RNDN);
  Rounded = mpfr_check_range(R, Rounded, MPFR_RNDN);
  mpfr_subnormalize(R, Rounded, MPFR_RNDN);
  const TExtended Result = Stored(R);
  mpfr_set_emin(SavedMin);
  mpfr_set_emax(SavedMax);
  return Result;
}

}  // namespace fpu
