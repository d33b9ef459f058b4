// SPDX-License-Identifier: MIT
#pragma once
// 64-bit integers into and out of GMP's big integers, the same on every
// machine. GMP's own conversions take and give long and unsigned long,
// which have 32 bits on some targets (WebAssembly, 32-bit Arm): there a
// 64-bit value is ambiguous for mpz_class or cut by get_ui. These go
// through mpz_import and mpz_export with the value as one 64-bit word.
//
//   MpzOf(std::int64_t{-1} << 62) == -4611686018427387904
//   Uint64Of(MpzOf(UINT64_MAX)) == UINT64_MAX
//
// Needs GMP's C++ interface (gmpxx) in the target that includes it.

#include <gmpxx.h>

#include <concepts>
#include <cstdint>

// V, any integer of at most 64 bits, as a big integer.
template <std::integral T>
requires(sizeof(T) <= sizeof(std::uint64_t)) mpz_class MpzOf(T V) {
  // The magnitude, exact even for the most negative value.
  const std::uint64_t Magnitude =
      V < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V);
  mpz_class Big;
  mpz_import(Big.get_mpz_t(), 1, 1, sizeof Magnitude, 0, 0, &Magnitude);
  if (V < 0) mpz_neg(Big.get_mpz_t(), Big.get_mpz_t());
  return Big;
}

// V, which lies in [0, 2^64) (the caller checks), as a 64-bit integer.
inline std::uint64_t Uint64Of(const mpz_class& V) {
  std::uint64_t Word = 0;
  mpz_export(&Word, nullptr, 1, sizeof Word, 0, 0, V.get_mpz_t());
  return Word;
}
