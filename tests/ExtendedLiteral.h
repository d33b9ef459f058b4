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

// The extended value nearest to the decimal Text, by MPFR at 64 bits with
// the extended exponent range and its denormals.
inline fpu::TExtended DecimalToExtended(const char* Text) {
  const mpfr_exp_t SavedMin = mpfr_get_emin(), SavedMax = mpfr_get_emax();
  // Of x = 0.1b... * 2^e: the smallest denormal is 2^-16445, the largest
  // finite value below 2^16384.
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  mpfr_t X;
  mpfr_init2(X, 64);
  const int Rounded = mpfr_strtofr(X, Text, nullptr, 10, MPFR_RNDN);
  mpfr_subnormalize(X, Rounded, MPFR_RNDN);
  fpu::TExtended V = 0.0;
  const bool Negative = mpfr_signbit(X);
  if (mpfr_inf_p(X)) {
    V = fpu::TExtended::FromBits(Negative ? 0xFFFF : 0x7FFF, fpu::TExtended::LeadingBit);
  } else if (!mpfr_zero_p(X)) {
    // X = M * 2^E with M of 64 bits.
    mpz_t M;
    mpz_init(M);
    long E = mpfr_get_z_2exp(M, X);
    mpz_abs(M, M);
    std::uint64_t S = 0;
    mpz_export(&S, nullptr, -1, sizeof S, 0, 0, M);
    while (!(S >> 63)) {
      S <<= 1;
      --E;
    }
    long Field = E + 16383 + 63;
    if (Field <= 0) {  // a denormal: the significand moved down to 2^-16445
      S >>= 1 - Field;
      Field = 0;
    }
    mpz_clear(M);
    V = fpu::TExtended::FromBits(
        static_cast<std::uint16_t>((Negative ? 0x8000 : 0) | static_cast<std::uint16_t>(Field)), S);
  } else if (Negative) {
    V = -V;
  }
  mpfr_clear(X);
  mpfr_set_emin(SavedMin);
  mpfr_set_emax(SavedMax);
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
