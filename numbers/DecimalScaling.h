// SPDX-License-Identifier: MIT
#pragma once
// Exact decimal scaling of extended values, for the digits the writing
// shows: a value Significand * 2^Exponent times a power of ten, cut into its
// integer part and what is left, with no rounding anywhere.

#include <cstdint>

// The integer part of Significand * 2^Exponent * 10^Power, or UINT64_MAX
// when it does not fit 64 bits, and whether the rest is half a unit or more.
struct TScaled {
  std::uint64_t Whole;
  bool HalfOrMore;
};
TScaled ScaleByPowerOfTen(std::uint64_t Significand, int Exponent, int Power);

// Whether A = Significand * 2^Exponent, below 1, lies below 10^Power by less
// than 2.2204460493E-15 of it: A * 10^-Power * 10^25 > 10^25 - 22204460493.
bool JustBelowPowerOfTen(std::uint64_t Significand, int Exponent, int Power);
