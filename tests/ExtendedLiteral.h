// SPDX-License-Identifier: MIT
#pragma once
// Extended values in the tests' own notation: 1.5_x, 1e-4000_x, the
// extended value nearest to the decimal (ties to even, denormals included),
// as an x86 compiler's long double literal gives it; and a readable form of
// a value for the failure messages.

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "FloatingPoint.h"

// The extended exponent range and its denormals in MPFR, for as long as it
// lives: of x = 0.1b... * 2^e, the smallest denormal is 2^-16445, the
// largest finite value below 2^16384. With 64 bits of precision and
// mpfr_subnormalize after each operation, MPFR then rounds as the extended
// arithmetic does.
class TExtendedRange {
 public:
  TExtendedRange() : Min_(mpfr_get_emin()), Max_(mpfr_get_emax()) {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~TExtendedRange() {
    mpfr_set_emin(Min_);
    mpfr_set_emax(Max_);
  }
  TExtendedRange(const TExtendedRange&) = delete;
  TExtendedRange& operator=(const TExtendedRange&) = delete;

 private:
  mpfr_exp_t Min_, Max_;
};

// X, a number of 64 bits inside the extended range (denormals rounded to
// their grid) or an infinity, as the extended value.
inline fpu::TExtended FromMpfr(mpfr_srcptr X) {
  const bool Negative = mpfr_signbit(X);
  fpu::TExtended V = 0.0;
  if (mpfr_inf_p(X)) {
    V = fpu::TExtended::FromBits(0x7FFF, fpu::TExtended::LeadingBit);
  } else if (!mpfr_zero_p(X)) {
    // X = 0.1b... * 2^E: its 64 bits are the magnitude moved up by 64 - E,
    // exactly.
    const long E = mpfr_get_exp(X);
    mpfr_t Moved;
    mpfr_init2(Moved, 64);
    mpfr_mul_2si(Moved, X, 64 - E, MPFR_RNDN);
    mpfr_abs(Moved, Moved, MPFR_RNDN);
    std::uint64_t S = mpfr_get_uj(Moved, MPFR_RNDN);
    mpfr_clear(Moved);
    long Field = E - 1 + 16383;
    if (Field <= 0) {  // a denormal: the significand moved down to 2^-16445
      S >>= 1 - Field;
      Field = 0;
    }
    V = fpu::TExtended::FromBits(static_cast<std::uint16_t>(Field), S);
  }
  return Negative ? -V : V;
}

// A finite value or an infinity into To exactly (64 bits suffice).
inline void ToMpfr(mpfr_ptr To, fpu::TExtended V) {
  if (V.IsInfinity())
    mpfr_set_inf(To, V.Negative() ? -1 : 1);
  else if (V.Significand() == 0)
    mpfr_set_zero(To, V.Negative() ? -1 : 1);
  else
    mpfr_set_uj_2exp(To, V.Significand(), V.Exponent(), MPFR_RNDN);
  if (V.Negative() && !V.IsInfinity() && V.Significand() != 0) mpfr_neg(To, To, MPFR_RNDN);
}

// The extended value nearest to the decimal Text, by MPFR at 64 bits with
// the extended exponent range and its denormals.
inline fpu::TExtended DecimalToExtended(const char* Text) {
  const TExtendedRange Range;
  mpfr_t X;
  mpfr_init2(X, 64);
  const int Rounded = mpfr_strtofr(X, Text, nullptr, 10, MPFR_RNDN);
  mpfr_subnormalize(X, Rounded, MPFR_RNDN);
  const fpu::TExtended V = FromMpfr(X);
  mpfr_clear(X);
  return V;
}

inline fpu::TExtended operator""_x(const char* Text) { return DecimalToExtended(Text); }

namespace fpu {
// For the tests' messages: the bits, and about the value.
inline void PrintTo(TExtended V, std::ostream* Out) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%04X:%016llX", V.SignExponent(),
                static_cast<unsigned long long>(V.Significand()));
  *Out << Text;
}
}  // namespace fpu

inline fpu::TExtended Abs(fpu::TExtended V) { return V.Negative() ? -V : V; }

// |A - B| / |B|, for the tests that read approximately.
inline fpu::TExtended RelativeError(fpu::TExtended A, fpu::TExtended B) {
  return Abs(fpu::Div(fpu::Sub(A, B), B));
}
