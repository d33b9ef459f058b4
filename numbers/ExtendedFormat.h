// SPDX-License-Identifier: MIT
#pragma once
// The fields of the x87 80-bit extended format, for the writing, which takes
// a value apart to find its exact digits.
//
// A 64-bit significand whose leading bit is explicit (set in every normal
// number), and a 16-bit word holding the sign bit and the 15-bit biased
// exponent. A zero exponent field means a zero or
// a denormal, scaled as the smallest normal exponent; the all-ones field
// means an infinity (significand exactly the leading bit) or a NaN.

#include <cstdint>

#include "Extended.h"

namespace extended {

inline constexpr std::uint64_t LeadingBit = 1ULL << 63;
inline constexpr std::uint16_t SignBit = 0x8000;
inline constexpr std::uint16_t ExponentMask = 0x7FFF;  // also the field of infinities and NaNs
inline constexpr int ExponentBias = 16383;
inline constexpr int FractionBits = 63;  // significand bits after the binary point

// |V| = Significand * 2^Exponent, exactly.
struct TParts {
  std::uint64_t Significand;
  int Exponent;
  int BiasedExponent;  // the raw 15-bit field
  bool Negative;
};

inline TParts Decompose(fpu::TExtended V) {
  TParts P;
  P.Significand = V.Significand();
  P.BiasedExponent = V.BiasedExponent();
  P.Negative = V.Negative();
  P.Exponent = (P.BiasedExponent ? P.BiasedExponent : 1) - ExponentBias - FractionBits;
  return P;
}

}  // namespace extended
