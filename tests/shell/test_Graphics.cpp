// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "Graphics.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr QRgb Ink = 0xFF123456;

// Rasterises one line onto a small transparent surface and returns the
// pixels it set.
Pixels Draw(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int W = 20,
            int H = 12, QRect* Changed = nullptr) {
  QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  const QRect R = DrawLine(Image, X1, Y1, X2, Y2, Ink);
  if (Changed) *Changed = R;
  Pixels Set;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Image.pixel(X, Y) == Ink)
        Set.insert({X, Y});
      else
        EXPECT_EQ(Image.pixel(X, Y), 0u) << X << "," << Y;
  return Set;
}

Pixels Span(int X0, int Y0, int DX, int DY, int Count) {
  Pixels P;
  for (int I = 0; I < Count; ++I) P.insert({X0 + I * DX, Y0 + I * DY});
  return P;
}

TEST(DrawLine, StartPixelDrawnEndPixelLeftOutInEveryDirection) {
  struct {
    const char* Name;
    int X1, Y1, X2, Y2;
    Pixels Expected;
  } Cases[] = {
      {"right", 2, 3, 7, 3, Span(2, 3, 1, 0, 5)},
      {"left", 7, 3, 2, 3, Span(7, 3, -1, 0, 5)},
      {"down", 4, 1, 4, 6, Span(4, 1, 0, 1, 5)},
      {"up", 4, 6, 4, 1, Span(4, 6, 0, -1, 5)},
      {"diagonal", 0, 0, 5, 5, Span(0, 0, 1, 1, 5)},
      {"anti-diagonal", 5, 0, 0, 5, Span(5, 0, -1, 1, 5)},
      {"one pixel", 3, 3, 4, 3, Span(3, 3, 0, 0, 1)},
      {"ends coincide", 3, 3, 3, 3, {}},
      // A gentle slope: one row down halfway along.
      {"gentle", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"steep", 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const auto& C : Cases) {
    QRect Changed;
    EXPECT_EQ(Draw(C.X1, C.Y1, C.X2, C.Y2, 20, 12, &Changed), C.Expected) << C.Name;
    QRect Expected;
    for (auto [X, Y] : C.Expected) Expected |= QRect(X, Y, 1, 1);
    EXPECT_EQ(Changed, Expected) << C.Name;
  }
}

TEST(DrawLine, ClipsToTheSurfaceWhereverTheEndsLie) {
  const std::int32_t Min = INT32_MIN, Max = INT32_MAX;
  struct {
    const char* Name;
    std::int32_t X1, Y1, X2, Y2;
    Pixels Expected;
  } Cases[] = {
      {"through, left to right", -100, 5, 100, 5, Span(0, 5, 1, 0, 20)},
      {"ends off both sides", Min, 5, Max, 5, Span(0, 5, 1, 0, 20)},
      {"ends off both sides, leftwards", Max, 5, Min, 5, Span(19, 5, -1, 0, 20)},
      {"end on the last column is left out", -5, 2, 19, 2, Span(0, 2, 1, 0, 19)},
      {"full diagonal", Min, Min, Max, Max, Span(0, 0, 1, 1, 12)},
      {"full anti-diagonal", Max, Min, Min, Max, {}},
      {"steep through the top and bottom", 3, Min, 3, Max, Span(3, 0, 0, 1, 12)},
      {"all above", -100, -50, 100, -40, {}},
      {"all below", -100, 400, 100, 400, {}},
      {"all to the right", 30, 0, 40, 11, {}},
      {"touches the corner", -1, -1, 1, 1, {{0, 0}}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Draw(C.X1, C.Y1, C.X2, C.Y2), C.Expected) << C.Name;
}

TEST(DrawLine, NearlyHorizontalLineAcrossTheWholeRangeKeepsItsExactRows) {
  // From (-2^31, 0) to (2^31 - 1, 12): the row changes every 2^32/12 columns,
  // so across the visible columns, far from any change, it stays at the row
  // the exact line has there: 6 (0 + 12·2^31/(2^32 - 1), rounded).
  EXPECT_EQ(Draw(INT32_MIN, 0, INT32_MAX, 12, 20, 12 + 1), Span(0, 6, 1, 0, 20));
}

TEST(DrawLine, AnEmptySurfaceTakesNothing) {
  QImage Empty;
  EXPECT_TRUE(DrawLine(Empty, 0, 0, 10, 10, Ink).isEmpty());
}

TEST(Colors, AreStoredBlueGreenRed) {
  EXPECT_EQ(ColorToRgb(clGreen), qRgb(0, 128, 0));
  EXPECT_EQ(ColorToRgb(clRed), qRgb(255, 0, 0));
  EXPECT_EQ(ColorToRgb(0x00332211), qRgb(0x11, 0x22, 0x33));
}

}  // namespace
