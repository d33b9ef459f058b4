// SPDX-License-Identifier: MIT
#pragma once
// The pixel lines of a line whose ordinates are computed, not typed: they
// may lie anywhere in the double range, far beyond what a pixel coordinate
// holds.
//
// A line is drawn as the rasteriser (DrawLine) would draw the whole segment
// from (X1, R(Y1)) to (X2, R(Y2)), R rounding to the nearest integer with
// ties to even, whatever the size of those integers. A line whose ordinates
// both round into the 32-bit range goes to the rasteriser as it is. Of any
// other line only the pixels that fall on the box are worked out, exactly,
// and come back as the level or upright runs they form there: a far line
// crosses a small box in one or two runs.
//
//   PixelLines(-100, 2.5, 100, -0.5, 517, 384)   == {{-100, 2, 100, 0}}
//   PixelLines(-100, -1e19, 100, 1e19, 517, 384) == {{0, 0, 0, 384}}  (m = 1e17)
//   PixelLines(-100, 4294967301.0, 100, 4294967301.0, 517, 384)
//                                                == {{-100, 0, -100, 0}} (nothing)

#include <cstdint>
#include <vector>

struct TPixelLine {
  std::int32_t X1, Y1, X2, Y2;
  bool operator==(const TPixelLine&) const = default;
};

// The lines to hand the rasteriser for the line from (X1, Y1) to (X2, Y2),
// Y1 and Y2 finite, on a box of Width × Height pixels (the rasteriser's own
// pixels from (0, 0)): together they set exactly the box's pixels that the
// whole line sets. When both ordinates round into [−2^31, 2^31) that is the
// one line (X1, R(Y1)) to (X2, R(Y2)); otherwise the runs of the line on the
// box, each from its first pixel to just past its last. A line that misses
// the box comes back as the one line from (X1, 0) to itself, which draws
// nothing: every line is drawn, so the canvas is touched as for any other.
std::vector<TPixelLine> PixelLines(std::int32_t X1, double Y1, std::int32_t X2, double Y2,
                                   std::int32_t Width, std::int32_t Height);
