// SPDX-License-Identifier: MIT
#include "PixelBuffer.h"

#include <stdexcept>

TPixelBuffer::TPixelBuffer(std::int32_t Width, std::int32_t Height) {
  if (Width < 0 || Height < 0 || Width > MaxPixelBufferSide || Height > MaxPixelBufferSide)
    throw std::length_error("a pixel buffer's side lies outside 0 to 32768");
  // At most 2^30 pixels: the count fits in 32 bits; the vector refuses what
  // its size type cannot hold.
  Pixels_.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0u);
  Width_ = Width;
  Height_ = Height;
}

void CopyRgba(const TPixelBuffer& Buffer, std::uint8_t* Out) {
  const std::size_t Count =
      static_cast<std::size_t>(Buffer.Width()) * static_cast<std::size_t>(Buffer.Height());
  const std::uint32_t* Pixels = Buffer.Pixels();
  for (std::size_t I = 0; I < Count; ++I) {
    const std::uint32_t P = Pixels[I];
    const std::uint32_t Alpha = P >> 24;
    // Undo the premultiplication, rounding to nearest; opaque and
    // transparent pixels, all the rasteriser makes, come out unchanged.
    const auto Straight = [Alpha](std::uint32_t Channel) {
      return static_cast<std::uint8_t>(Alpha == 0 ? 0 : (Channel * 255 + Alpha / 2) / Alpha);
    };
    Out[4 * I] = Straight(P >> 16 & 0xFF);
    Out[4 * I + 1] = Straight(P >> 8 & 0xFF);
    Out[4 * I + 2] = Straight(P & 0xFF);
    Out[4 * I + 3] = static_cast<std::uint8_t>(Alpha);
  }
}
