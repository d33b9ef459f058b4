// SPDX-License-Identifier: MIT
// The rasteriser on a pixel buffer: which pixels a line sets, wherever its
// ends lie, and the colours it sets them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "Color.h"
#include "PixelBuffer.h"
#include "Rasteriser.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr std::uint32_t Ink = 0xFF123456;

// The rectangle that bounds Set, empty for no pixels.
TPixelRect Bounds(const Pixels& Set) {
  if (Set.empty()) return {};
  int Left = Set.begin()->first, Right = Left, Top = Set.begin()->second, Bottom = Top;
  for (auto [X, Y] : Set) {
    Left = std::min(Left, X), Right = std::max(Right, X);
    Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
  }
  return {Left, Top, Right - Left + 1, Bottom - Top + 1};
}

// Rasterises one line onto a small transparent buffer and returns the
// pixels it set.
Pixels Draw(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int W = 20,
            int H = 12, TPixelRect* Changed = nullptr) {
  TPixelBuffer Buffer(W, H);
  const TPixelRect R = DrawLine(Buffer, X1, Y1, X2, Y2, Ink);
  if (Changed) *Changed = R;
  Pixels Set;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Buffer.Pixel(X, Y) == Ink)
        Set.insert({X, Y});
      else
        EXPECT_EQ(Buffer.Pixel(X, Y), 0u) << X << "," << Y;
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
    TPixelRect Changed;
    EXPECT_EQ(Draw(C.X1, C.Y1, C.X2, C.Y2, 20, 12, &Changed), C.Expected) << C.Name;
    EXPECT_EQ(Changed, Bounds(C.Expected)) << C.Name;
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

// The pixels of the exact line, rounded half up on the minor axis, found
// column by column (row by row for steep lines) from the definition.
Pixels ExactLine(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, int W, int H) {
  using Wide = __int128;
  const std::int64_t Dx = X2 - X1, Dy = Y2 - Y1;
  const bool XMajor = (Dx < 0 ? -Dx : Dx) >= (Dy < 0 ? -Dy : Dy);
  const std::int64_t Steps = XMajor ? (Dx < 0 ? -Dx : Dx) : (Dy < 0 ? -Dy : Dy);
  const std::int64_t Major0 = XMajor ? X1 : Y1, Minor0 = XMajor ? Y1 : X1;
  const std::int64_t Sign = (XMajor ? Dx : Dy) < 0 ? -1 : 1, D = XMajor ? Dy : Dx;
  Pixels P;
  for (std::int64_t Major = 0; Major < (XMajor ? W : H); ++Major) {
    const std::int64_t I = (Major - Major0) * Sign;
    if (I < 0 || I >= Steps) continue;
    const Wide N = Wide{2} * I * D + Steps, M = Wide{2} * Steps;
    const Wide Floor = N / M - (N % M != 0 && N < 0 ? 1 : 0);
    const Wide Minor = Minor0 + Floor;
    if (Minor < 0 || Minor >= (XMajor ? H : W)) continue;
    P.insert(XMajor ? std::pair<int, int>(static_cast<int>(Major), static_cast<int>(Minor))
                    : std::pair<int, int>(static_cast<int>(Minor), static_cast<int>(Major)));
  }
  return P;
}

TEST(DrawLine, SetsExactlyThePixelsOfTheExactLine) {
  std::mt19937_64 Random(20261222);
  auto Coordinate = [&Random]() -> std::int32_t {
    switch (Random() % 3) {
      case 0:  // near the buffer
        return static_cast<std::int32_t>(Random() % 80) - 30;
      case 1:  // the Enter command's range of ordinates
        return static_cast<std::int32_t>(Random() % 200001) - 100000;
      default:  // anywhere
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Random()));
    }
  };
  // Over pixels already set: a line sets its own and leaves the others.
  constexpr std::uint32_t Background = 0xFF000000;
  for (int Case = 0; Case < 12000; ++Case) {
    const std::int32_t X1 = Coordinate(), Y1 = Coordinate(), X2 = Coordinate(), Y2 = Coordinate();
    TPixelBuffer Buffer(23, 17);
    std::fill_n(Buffer.Pixels(), 23 * 17, Background);
    const TPixelRect Changed = DrawLine(Buffer, X1, Y1, X2, Y2, Ink);
    Pixels Set;
    for (int Y = 0; Y < Buffer.Height(); ++Y)
      for (int X = 0; X < Buffer.Width(); ++X)
        if (Buffer.Pixel(X, Y) != Background) Set.insert({X, Y});
    const Pixels Expected = ExactLine(X1, Y1, X2, Y2, Buffer.Width(), Buffer.Height());
    ASSERT_EQ(Set, Expected) << X1 << "," << Y1 << " to " << X2 << "," << Y2;
    ASSERT_EQ(Changed, Bounds(Expected));
    for (auto [X, Y] : Set) ASSERT_EQ(Buffer.Pixel(X, Y), Ink);
  }
}

TEST(DrawLine, AnEmptyBufferTakesNothing) {
  TPixelBuffer Empty;
  EXPECT_TRUE(DrawLine(Empty, 0, 0, 10, 10, Ink).IsEmpty());
  TPixelBuffer NoRows(10, 0);
  EXPECT_TRUE(DrawLine(NoRows, 0, 0, 10, 10, Ink).IsEmpty());
}

TEST(Colors, PaintOpaquePixelsInTheBuffersFormat) {
  EXPECT_EQ(PixelOf(clGreen), 0xFF008000u);
  EXPECT_EQ(PixelOf(clRed), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(0x00332211), 0xFF112233u);
  EXPECT_EQ(PixelOf(clBlack), 0xFF000000u);
}

// A canvas's image data takes red, green, blue, alpha bytes, the colour not
// premultiplied.
TEST(PixelBuffer, CopiesItsPixelsAsRgbaBytes) {
  TPixelBuffer Buffer(3, 2);
  Buffer.Pixels()[0] = PixelOf(clGreen);
  Buffer.Pixels()[4] = PixelOf(clRed);
  Buffer.Pixels()[5] = 0x80400000;  // half-transparent red, premultiplied
  std::uint8_t Bytes[3 * 2 * 4];
  CopyRgba(Buffer, Bytes);
  const std::uint8_t Expected[] = {
      0,   128, 0, 255,  // green
      0,   0,   0, 0,    // transparent
      0,   0,   0, 0,    //
      0,   0,   0, 0,    //
      255, 0,   0, 255,  // red
      128, 0,   0, 128,  // red, half transparent
  };
  EXPECT_TRUE(std::equal(std::begin(Bytes), std::end(Bytes), std::begin(Expected)));
  EXPECT_EQ(Buffer.Pixel(1, 1), PixelOf(clRed));
}

TEST(PixelBuffer, RefusesSidesBeyondItsLimit) {
  EXPECT_THROW(TPixelBuffer(-1, 1), std::length_error);
  EXPECT_THROW(TPixelBuffer(1, MaxPixelBufferSide + 1), std::length_error);
  EXPECT_TRUE(TPixelBuffer(0, 5).IsEmpty());
}

}  // namespace
