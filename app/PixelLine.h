// SPDX-License-Identifier: MIT
#pragma once
// The pixel ends of a line whose ordinates are computed, not typed: they may
// lie anywhere in the double range, far beyond what a pixel coordinate holds.
//
// A line whose ordinates both round into the 32-bit range keeps its ends as
// they are, rounded. Any other line is first cut, exactly, to the rows
// −2^30 … 2^30, so that it is drawn where it really runs and never wraps into
// view; what remains of it goes to the rasteriser like any other line.
//
//   PixelLine(-100, 2.5, 100, -0.5)     == {-100, 2, 100, 0}
//   PixelLine(-100, -1e19, 100, 1e19)   == {0, -2^30, 0, 2^30}   (m = 1e17)
//   PixelLine(-100, 4294967301.0, 100, 4294967301.0)
//                                        == {-100, 2^30, -100, 2^30} (nothing)

#include <cstdint>

struct TPixelLine {
  std::int32_t X1, Y1, X2, Y2;
  bool operator==(const TPixelLine&) const = default;
};

// The rows a cut line keeps: −PixelStrip … PixelStrip.
inline constexpr std::int32_t PixelStrip = 1 << 30;

// The line from (X1, Y1) to (X2, Y2), Y1 and Y2 finite. When both ordinates
// round into [−2^31, 2^31), its ends are (X1, R(Y1)) and (X2, R(Y2)), R
// rounding to the nearest integer with ties to even. Otherwise the exact
// segment is cut to the strip −PixelStrip ≤ y ≤ PixelStrip, and the ends of
// the part inside are rounded the same way, both coordinates; a segment
// wholly outside the strip comes back with both ends at one point just at the
// strip's edge, which draws nothing.
TPixelLine PixelLine(std::int32_t X1, double Y1, std::int32_t X2, double Y2);
