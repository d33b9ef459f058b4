// SPDX-License-Identifier: MIT
#pragma once
// The one rounding of the extended arithmetic (Extended.cpp): an exact
// binary value cut to a precision and a lowest bit, to nearest, ties to
// even. Every operation and store forms its exact result and rounds it here
// once.

#include <cstdint>

#include "Int128.h"

namespace fpu {

// M * 2^E plus something below M's lowest bit when Sticky, rounded to a
// value Kept * 2^KeptExponent with Kept below 2^Precision (Precision at most
// 64, or 128 with Lowest where the result fits 64 bits) and KeptExponent at
// least Lowest: the nearest such value, of two equally near the one with
// Kept even. Kept has its top bit (Precision - 1) set unless KeptExponent
// is Lowest: a carry out of the top moves the result one bit down, which is
// exact. Sticky stands for a part that is not zero and is smaller than any
// unit rounding looks at: the caller keeps at least one bit below the last
// kept place whenever it sets it.
struct TRounded {
  std::uint64_t Kept;
  int KeptExponent;
};
TRounded RoundBits(u128 M, int E, bool Sticky, int Precision, int Lowest);

}  // namespace fpu
