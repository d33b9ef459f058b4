// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>

#include "Graphics.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Fully opaque, so a premultiplied surface stores it unchanged and reading a pixel back gives
// exactly this value.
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
  // Each pixel must be either exactly Ink or still transparent. Any other value, such as a blended
  // edge, fails here with its coordinates instead of being dropped from the set.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Image.pixel(X, Y) == Ink)
        Set.insert({X, Y});
      else
        EXPECT_EQ(Image.pixel(X, Y), 0u) << X << "," << Y;
  return Set;
}

// Count pixels from (X0, Y0), each a step of (DX, DY) from the one before. The result is a set, so
// it says which pixels are drawn but not in what order.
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
    // The reported rectangle must be the tightest one around the drawn pixels. With no pixels
    // expected it stays a default QRect, and the comparison then asks for that same null
    // rectangle.
    QRect Expected;
    for (auto [X, Y] : C.Expected) Expected |= QRect(X, Y, 1, 1);
    EXPECT_EQ(Changed, Expected) << C.Name;
  }
}

TEST(DrawLine, ClipsToTheSurfaceWhereverTheEndsLie) {
  // The distance between these two is 2^32 - 1, which no 32-bit difference can hold. From (Max,
  // Min) to (Min, Max) each pixel has X + Y = -1, so the line misses the surface by one pixel and
  // nothing is expected.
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

// The pixels of the exact line, rounded half up on the minor axis, found
// column by column (row by row for steep lines) from the definition.
Pixels ExactLine(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, int W, int H) {
  using Wide = __int128;
  const std::int64_t Dx = X2 - X1, Dy = Y2 - Y1;
  const bool XMajor = (Dx < 0 ? -Dx : Dx) >= (Dy < 0 ? -Dy : Dy);
  // One step per pixel along the longer axis, with X taking ties. When the ends coincide this is
  // 0, so the loop skips every position before it could divide by zero.
  const std::int64_t Steps = XMajor ? (Dx < 0 ? -Dx : Dx) : (Dy < 0 ? -Dy : Dy);
  const std::int64_t Major0 = XMajor ? X1 : Y1, Minor0 = XMajor ? Y1 : X1;
  const std::int64_t Sign = (XMajor ? Dx : Dy) < 0 ? -1 : 1, D = XMajor ? Dy : Dx;
  Pixels P;
  for (std::int64_t Major = 0; Major < (XMajor ? W : H); ++Major) {
    // Steps from the start pixel to this column or row, whichever way the line runs. Steps itself
    // is the end pixel, which is left out.
    const std::int64_t I = (Major - Major0) * Sign;
    if (I < 0 || I >= Steps) continue;
    // Rounding I * D / Steps half up is the floor of (2 * I * D + Steps) / (2 * Steps). For (0,0)
    // to (4,1), I = 1 gives 6/8, row 0, and I = 2 gives 8/8, row 1. The product can reach about
    // 2^65, hence the 128-bit type.
    const Wide N = Wide{2} * I * D + Steps, M = Wide{2} * Steps;
    // Division truncates towards zero, so a negative quotient with a remainder needs one less:
    // with D = -1, Steps = 4 and I = 3, -2/8 truncates to 0 but its floor is -1.
    const Wide Floor = N / M - (N % M != 0 && N < 0 ? 1 : 0);
    const Wide Minor = Minor0 + Floor;
    if (Minor < 0 || Minor >= (XMajor ? H : W)) continue;
    P.insert(XMajor ? std::pair<int, int>(static_cast<int>(Major), static_cast<int>(Minor))
                    : std::pair<int, int>(static_cast<int>(Minor), static_cast<int>(Major)));
  }
  return P;
}

TEST(DrawLine, SetsExactlyThePixelsOfTheExactLineOnEverySurfaceFormat) {
  // A fixed seed, so a failing case comes up again on the next run.
  std::mt19937_64 Random(20261222);
  auto Coordinate = [&Random]() -> std::int32_t {
    switch (Random() % 3) {
      case 0:  // near the surface
        return static_cast<std::int32_t>(Random() % 80) - 30;
      case 1:  // the Enter command's range of ordinates
        return static_cast<std::int32_t>(Random() % 200001) - 100000;
      default:  // anywhere
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Random()));
    }
  };
  for (QImage::Format Format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                QImage::Format_ARGB32, QImage::Format_RGB888}) {
    for (int Case = 0; Case < 3000; ++Case) {
      const std::int32_t X1 = Coordinate(), Y1 = Coordinate(), X2 = Coordinate(), Y2 = Coordinate();
      QImage Image(23, 17, Format);
      // Black reads back as the same opaque value in all four formats, so one comparison finds the
      // touched pixels. Their colour is checked separately below.
      Image.fill(Qt::black);
      const QRect Changed = DrawLine(Image, X1, Y1, X2, Y2, Ink);
      Pixels Set;
      for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
          if (Image.pixel(X, Y) != qRgb(0, 0, 0)) Set.insert({X, Y});
      const Pixels Expected = ExactLine(X1, Y1, X2, Y2, Image.width(), Image.height());
      ASSERT_EQ(Set, Expected) << Format << ": " << X1 << "," << Y1 << " to " << X2 << "," << Y2;
      QRect Bounds;
      for (auto [X, Y] : Expected) Bounds |= QRect(X, Y, 1, 1);
      ASSERT_EQ(Changed, Bounds);
      for (auto [X, Y] : Set) ASSERT_EQ(Image.pixel(X, Y), Ink);
    }
  }
}

TEST(DrawLine, AnEmptySurfaceTakesNothing) {
  QImage Empty;
  EXPECT_TRUE(DrawLine(Empty, 0, 0, 10, 10, Ink).isEmpty());
}

TEST(Colors, AreStoredBlueGreenRed) {
  EXPECT_EQ(ColorToRgb(clGreen), qRgb(0, 128, 0));
  EXPECT_EQ(ColorToRgb(clRed), qRgb(255, 0, 0));
  // Three different bytes show the order: the lowest, 0x11, is red and the highest of the three,
  // 0x33, is blue.
  EXPECT_EQ(ColorToRgb(0x00332211), qRgb(0x11, 0x22, 0x33));
}

}  // namespace
