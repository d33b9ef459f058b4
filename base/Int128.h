// SPDX-License-Identifier: MIT
#pragma once
// 128-bit unsigned integers, for the exact products, quotients and decimal
// scalings of 64-bit significands (every 64-bit target of GCC and Clang has
// them).

#include <bit>
#include <cstdint>

#if !defined(__SIZEOF_INT128__)
#error "the extended arithmetic needs unsigned __int128"
#endif

using u128 = unsigned __int128;
static_assert(sizeof(u128) == 16 && sizeof(std::uint64_t) == 8);

// The bits X needs, 0 for 0: std::bit_width, which has no 128-bit form.
constexpr int BitWidth(u128 X) {
  const auto High = static_cast<std::uint64_t>(X >> 64);
  return High ? 64 + static_cast<int>(std::bit_width(High))
              : static_cast<int>(std::bit_width(static_cast<std::uint64_t>(X)));
}
