// SPDX-License-Identifier: MIT
// The pixel ends of the lines the Enter command draws: ordinates in the
// 32-bit range rounded as always, any other line cut exactly to the rows a
// pixel coordinate holds.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "PixelLine.h"

void PrintTo(const TPixelLine& L, std::ostream* Out) {
  *Out << "(" << L.X1 << ", " << L.Y1 << ") to (" << L.X2 << ", " << L.Y2 << ")";
}

namespace {

constexpr std::int32_t S = PixelStrip;
constexpr double Gi = 1073741824.0;  // 2^30

TEST(PixelLine, OrdinatesInThe32BitRangeRoundHalfToEven) {
  struct {
    double Y1, Y2;
    TPixelLine Expected;
  } Cases[] = {
      {2.5, 3.5, {-100, 2, 100, 4}},
      {-0.5, -1.5, {-100, 0, 100, -2}},
      {-2.5, 400, {-100, -2, 100, 400}},
      {-1e-300, 0.49999999999999994, {-100, 0, 100, 0}},
      // The ends of the range: -2^31 - 0.5 rounds to the even -2^31, and
      // 2^31 - 0.5 would round to 2^31, outside.
      {-2147483648.5, 2147483647.25, {-100, INT32_MIN, 100, INT32_MAX}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(PixelLine(-100, C.Y1, 100, C.Y2), C.Expected) << C.Y1 << " " << C.Y2;
  }
}

TEST(PixelLine, FarLinesAreCutExactlyToTheStrip) {
  struct {
    const char* Name;
    double Y1, Y2;
    TPixelLine Expected;
  } Cases[] = {
      // m = 1e17: beyond the 64-bit range, through column 0.
      {"nearly vertical", -1e19, 1e19, {0, -S, 0, S}},
      {"nearly vertical, upwards", 1e19, -1e19, {0, S, 0, -S}},
      {"the ends of the doubles", -1.7976931348623157e308, 1.7976931348623157e308, {0, -S, 0, S}},
      // m = 1e8: x = -100 + 200·(2^30 + 1e10)/2e10 at the top.
      {"m = 1e8", -1e10, 1e10, {-11, -S, 11, S}},
      // One end in the strip stays where it is.
      {"from row 0 down", 0, 1e10, {-100, 0, -79, S}},
      {"the upper end just past the range", 2147483647.5, 0, {0, S, 100, 0}},
      {"a tiny end", -1e300, 1e-300, {100, -S, 100, 0}},
      // Clipped x exactly halfway between two columns goes to the even one:
      // 0.5 at the top, 1.5 at the bottom.
      {"ties", -202 * Gi, 198 * Gi, {0, -S, 2, S}},
      // A unit in the last place either way decides them.
      {"just past the ties", -202 * Gi, std::nextafter(198 * Gi, 0.0), {1, -S, 2, S}},
      {"just short of the ties", -202 * Gi, std::nextafter(198 * Gi, 1e300), {0, -S, 1, S}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(PixelLine(-100, C.Y1, 100, C.Y2), C.Expected) << C.Name;
  }
}

TEST(PixelLine, ALineWhollyOutsideTheStripKeepsNoPixel) {
  struct {
    const char* Name;
    double Y1, Y2;
  } Cases[] = {
      {"level, 2^32 + 5 (once wrapped onto row 5)", 4294967301.0, 4294967301.0},
      {"level, far above", -4294967289.0, -4294967289.0},
      {"level at the range's end", 2147483647.5, 2147483647.5},
      {"above, sloping", -1e10, -5e9},
      {"below, sloping", 3e9, 1e300},
      {"ending just short of the strip", -1e19, -Gi - 1},
  };
  for (const auto& C : Cases) {
    const TPixelLine L = PixelLine(-100, C.Y1, 100, C.Y2);
    EXPECT_EQ(L.X1, L.X2) << C.Name;
    EXPECT_EQ(L.Y1, L.Y2) << C.Name;
    EXPECT_EQ(std::abs(static_cast<std::int64_t>(L.Y1)), S) << C.Name;
  }
}

}  // namespace
