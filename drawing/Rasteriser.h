// SPDX-License-Identifier: MIT
#pragma once
// The line rasteriser: the one that draws the lines the program shows.
//
// It takes end points anywhere in the 32-bit range and only ever visits
// the pixels of the buffer's own columns (or rows), however far away the
// ends lie, so a line is exact, clipped and quick. The pixels of a line are
// those of the exact segment, stepped along its longer axis: step I of
// Steps = max(|X2 - X1|, |Y2 - Y1|) sets the pixel whose other coordinate
// is the segment's there, rounded half up; the end pixel (step Steps) is
// left out.
//
//   DrawLine(Box, 0, 0, 4, 1, Pixel) sets (0, 0), (1, 0), (2, 1), (3, 1)

#include <cstdint>

#include "PixelBuffer.h"

// Draws the line from (X1, Y1) to (X2, Y2) onto Buffer in the colour Pixel:
// the start pixel is drawn, the end pixel is left out, and a line whose ends
// coincide draws nothing. Only the pixels inside Buffer change. Returns the
// rectangle of the pixels that were set (empty if none).
TPixelRect DrawLine(TPixelBuffer& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                    std::int32_t Y2, std::uint32_t Pixel);
