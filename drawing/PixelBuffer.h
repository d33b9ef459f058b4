// SPDX-License-Identifier: MIT
#pragma once
// The pixels a drawing is made of, owned by the window that shows them.
//
// Width × Height pixels, row after row from the top-left one, each row
// Width pixels long with nothing between rows: pixel (X, Y) is
// Pixels()[Y * Width + X]. A pixel is a 32-bit value 0xAARRGGBB in the
// machine's own byte order with its colour premultiplied by its alpha, the
// layout of Qt's QImage::Format_ARGB32_Premultiplied, so a QImage can show
// the buffer without a copy. A new buffer is all 0, transparent; the
// rasteriser sets opaque pixels only (Color.h's PixelOf). For a consumer
// that wants bytes in the order red, green, blue, alpha (a canvas's image
// data), CopyRgba writes them.
//
//   TPixelBuffer Box(517, 384);
//   DrawLine(Box, 0, 0, 100, 0, PixelOf(clGreen));  // Rasteriser.h
//   Box.Pixel(0, 0) == 0xFF008000; Box.Pixel(100, 0) == 0

#include <cstdint>
#include <vector>

// A rectangle of pixels; empty when Width or Height is 0.
struct TPixelRect {
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  bool operator==(const TPixelRect&) const = default;
};

class TPixelBuffer {
 public:
  // No pixels at all, as a box without area has.
  TPixelBuffer() = default;
  // Width × Height transparent pixels; each side from 0 to 2^15, checked
  // (std::length_error), so that every index of a pixel fits in 32 bits.
  // std::bad_alloc when the memory cannot be had.
  TPixelBuffer(std::int32_t Width, std::int32_t Height);

  std::int32_t Width() const { return Width_; }
  std::int32_t Height() const { return Height_; }
  bool IsEmpty() const { return Pixels_.empty(); }

  // Width · Height pixels, row after row.
  std::uint32_t* Pixels() { return Pixels_.data(); }
  const std::uint32_t* Pixels() const { return Pixels_.data(); }
  std::uint32_t Pixel(std::int32_t X, std::int32_t Y) const {
    return Pixels_[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width_) +
                   static_cast<std::size_t>(X)];
  }

 private:
  std::int32_t Width_ = 0, Height_ = 0;
  std::vector<std::uint32_t> Pixels_;
};

// The largest side a buffer may have.
inline constexpr std::int32_t MaxPixelBufferSide = 1 << 15;

// Writes the buffer's pixels into Out, 4 · Width · Height bytes, as red,
// green, blue and alpha bytes with the colour not premultiplied.
void CopyRgba(const TPixelBuffer& Buffer, std::uint8_t* Out);
