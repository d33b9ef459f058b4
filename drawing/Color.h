// SPDX-License-Identifier: MIT
#pragma once
// Colours as the program names them, and the pixel each one paints.

#include <cstdint>

// A colour as 0x00BBGGRR: red in the low byte, blue in the third.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;

// The opaque pixel of C in a pixel buffer's format (PixelBuffer.h),
// 0xAARRGGBB: PixelOf(clGreen) == 0xFF008000, PixelOf(clRed) == 0xFFFF0000.
inline constexpr std::uint32_t PixelOf(TColor C) {
  return 0xFF000000u | (C & 0xFFu) << 16 | (C & 0xFF00u) | (C >> 16 & 0xFFu);
}
