// SPDX-License-Identifier: MIT
#pragma once
// Colours, the pen and the line rasteriser of the paint box's canvas.
//
// Lines are rasterised here, not by QPainter: the Enter command hands the
// canvas ordinates anywhere in the 32-bit range, and the line must still be
// exact, clipped to the surface and quick. DrawLine only ever visits the
// pixels of the surface's own columns (or rows), however far away the end
// points lie.

#include <QImage>
#include <QRect>
#include <cstdint>

// A colour as 0x00BBGGRR: red in the low byte, blue in the third.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;

// The opaque Qt colour of C.
inline QRgb ColorToRgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// A solid, one pixel wide pen that copies its colour onto every pixel the
// line covers.
struct TPen {
  TColor Color = clBlack;
};

// Draws the line from (X1, Y1) to (X2, Y2) onto Image in the colour Pixel,
// Bresenham-style: the start pixel is drawn, the end pixel is left out, and
// a line whose ends coincide draws nothing. Only the pixels inside Image
// change. Returns the rectangle of the pixels that were set (empty if none).
QRect DrawLine(QImage& Image, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
               QRgb Pixel);
