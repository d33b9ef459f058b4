// SPDX-License-Identifier: MIT
// The pixel lines of the lines the Enter command draws: ordinates in the
// 32-bit range rounded as always; any other line drawn on the box exactly as
// the rasteriser would draw the whole of it, however far its ends lie.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <utility>

#include "PixelBuffer.h"
#include "PixelLine.h"
#include "Rasteriser.h"

void PrintTo(const TPixelLine& L, std::ostream* Out) {
  *Out << "(" << L.X1 << ", " << L.Y1 << ") to (" << L.X2 << ", " << L.Y2 << ")";
}

namespace {

constexpr int Width = 517, Height = 384;  // the paint box
constexpr double Gi = 1073741824.0;       // 2^30

using Pixels = std::set<std::pair<int, int>>;

// The nearest integer to V, ties to even, from V's exact value.
mpz_class NearestInteger(double V) {
  const mpq_class Exact(V);
  const mpq_class Up = Exact + mpq_class(1, 2);
  mpz_class Floor;
  mpz_fdiv_q(Floor.get_mpz_t(), Up.get_num_mpz_t(), Up.get_den_mpz_t());
  // Exactly halfway: the even one of the two.
  if (mpq_class(Floor) == Up && mpz_odd_p(Floor.get_mpz_t())) --Floor;
  return Floor;
}

// The rasteriser's pixels on the box for the segment from (X1, Ya) to
// (X2, Yb), step by step: step I of Steps sets the pixel Major0 ± I on the
// major axis, and on the minor axis the exact line's position rounded half
// up; the end pixel is step Steps, left out.
Pixels Reference(long X1, const mpz_class& Ya, long X2, const mpz_class& Yb) {
  const mpz_class Dx = X2 - X1, Dy = Yb - Ya;
  const bool XMajor = abs(Dx) >= abs(Dy);
  const mpz_class Steps = XMajor ? abs(Dx) : abs(Dy);
  Pixels Set;
  if (Steps == 0) return Set;
  const int Along = XMajor ? Width : Height, Across = XMajor ? Height : Width;
  for (int Major = 0; Major < Along; ++Major) {
    const mpz_class I =
        XMajor ? mpz_class((Major - X1) * sgn(Dx)) : mpz_class((Major - Ya) * sgn(Dy));
    if (I < 0 || I >= Steps) continue;
    const mpz_class Exact = 2 * I * (XMajor ? Dy : Dx) + Steps;
    mpz_class Offset;
    const mpz_class Twice = 2 * Steps;
    mpz_fdiv_q(Offset.get_mpz_t(), Exact.get_mpz_t(), Twice.get_mpz_t());
    const mpz_class Minor = (XMajor ? Ya : mpz_class(X1)) + Offset;
    if (Minor < 0 || Minor >= Across) continue;
    const int M = static_cast<int>(Minor.get_si());
    Set.insert(XMajor ? std::pair{Major, M} : std::pair{M, Major});
  }
  return Set;
}

Pixels Reference(double Ya, double Yb) {
  return Reference(-100, NearestInteger(Ya), 100, NearestInteger(Yb));
}

// The pixels the lines PixelLines gives set on the box.
Pixels Drawn(double Ya, double Yb) {
  TPixelBuffer Box(Width, Height);
  for (const TPixelLine& L : PixelLines(-100, Ya, 100, Yb, Width, Height))
    DrawLine(Box, L.X1, L.Y1, L.X2, L.Y2, 0xFF00FF00);
  Pixels Set;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (Box.Pixel(X, Y) != 0) Set.insert({X, Y});
  return Set;
}

Pixels Column(int X) {
  Pixels Set;
  for (int Y = 0; Y < Height; ++Y) Set.insert({X, Y});
  return Set;
}

TEST(PixelLines, OrdinatesInThe32BitRangeRoundHalfToEvenIntoOneLine) {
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
    EXPECT_EQ(PixelLines(-100, C.Y1, 100, C.Y2, Width, Height), std::vector<TPixelLine>{C.Expected})
        << C.Y1 << " " << C.Y2;
  }
}

// m = 1e8, k = -3e7: from (-100, -10030000000) to (100, 9970000000), which
// crosses the box at x = 0.3 and so lies in column 0. Cut at ±2^30 with its
// ends rounded, it went to column 1.
TEST(PixelLines, AFarLineLiesInTheColumnOfTheWholeSegment) {
  const double Ya = -10030000000.0, Yb = 9970000000.0;
  EXPECT_EQ(Drawn(Ya, Yb), Column(0));
  EXPECT_EQ(Reference(Ya, Yb), Column(0));
  EXPECT_EQ(PixelLines(-100, Ya, 100, Yb, Width, Height),
            (std::vector<TPixelLine>{{0, 0, 0, Height}}));
}

TEST(PixelLines, FarLinesSetTheRasterisersPixelsOfTheWholeSegment) {
  struct {
    const char* Name;
    double Ya, Yb;
  } Cases[] = {
      {"m = 1e8", -1e10, 1e10},
      {"m = 1e8, upwards", 1e10, -1e10},
      {"m = 1e8, k = -3e7", -10030000000.0, 9970000000.0},
      {"m = -1e8, k = 3e7", 10030000000.0, -9970000000.0},
      {"m = 1e8, k = 1.5e9, half in the box", -8.5e9, 1.15e10},
      {"m = 1e17", -1e19, 1e19},
      {"m = -1e17, k = 4e18", 1.4e19, -6e18},
      {"m = 1e300", -1e302, 1e302},
      // Between 2^31 and 2^52, where a 32-bit long once cut the rounded
      // ends (and drew column 0 for this one, which misses the box).
      {"m = k = 2^31 - 1", -212600881053.0, 216895848347.0},
      {"m = 1e8, ends below 2^52", -1e10 - 2147483648.0, 1e10 + 2147483648.0},
      {"m = -1e300, k = 3e301", 1.3e302, -7e301},
      {"the ends of the doubles", -1.7976931348623157e308, 1.7976931348623157e308},
      // One end in the 32-bit range.
      {"from row 0 down", 0, 1e10},
      {"from row 100 up", 100.5, -1e19},
      {"the upper end just past the range", 2147483647.5, 0},
      {"a tiny end", -1e300, 1e-300},
      // The whole segment's pixels halfway between two columns: rounded up.
      {"ties", -202 * Gi, 198 * Gi},
      {"just past the ties", -202 * Gi, std::nextafter(198 * Gi, 0.0)},
      {"just short of the ties", -202 * Gi, std::nextafter(198 * Gi, 1e300)},
      // Wholly outside.
      {"level, 2^32 + 5 (once wrapped onto row 5)", 4294967301.0, 4294967301.0},
      {"level, far above", -4294967289.0, -4294967289.0},
      {"level at the range's end", 2147483647.5, 2147483647.5},
      {"above, sloping", -1e10, -5e9},
      {"below, sloping", 3e9, 1e300},
      {"ending just short of the box", -1e19, -1},
      {"to the right of the box", -3e10, -1e10},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Drawn(C.Ya, C.Yb), Reference(C.Ya, C.Yb)) << C.Name;
  }
  // The example and a line beyond the 64-bit range are drawn at all.
  EXPECT_EQ(Drawn(-1e19, 1e19), Column(0));
  EXPECT_EQ(Drawn(-1e302, 1e302), Column(0));
  EXPECT_TRUE(Drawn(-1e10, -5e9).empty());
  EXPECT_TRUE(Drawn(-212600881053.0, 216895848347.0).empty());
}

// Lines forced through the box, steep or level, near or far, from a fixed
// seed.
TEST(PixelLines, RandomLinesThroughTheBoxSetTheRasterisersPixels) {
  std::mt19937_64 Random(17);
  std::uniform_real_distribution<double> Unit(0, 1);
  int Far = 0, Seen = 0;
  for (int N = 0; N < 400; ++N) {
    // Through the point (X, Y) of the box (or a little beside it), with a
    // slope of any size from 10^-2 to 10^300 either way.
    const double X = Unit(Random) * 120 - 10, Y = Unit(Random) * (Height + 40) - 20;
    const double M = (Random() & 1 ? 1 : -1) * std::pow(10.0, Unit(Random) * 302 - 2);
    const double Ya = Y + M * (-100 - X), Yb = Y + M * (100 - X);
    if (!std::isfinite(Ya) || !std::isfinite(Yb)) continue;
    const Pixels Expected = Reference(Ya, Yb);
    ASSERT_EQ(Drawn(Ya, Yb), Expected) << "from " << Ya << " to " << Yb;
    Far += std::abs(Ya) >= 2147483648.0 && std::abs(Yb) >= 2147483648.0;
    Seen += !Expected.empty();
  }
  // Most of them far at both ends, and most of them on the box.
  EXPECT_GT(Far, 250);
  EXPECT_GT(Seen, 250);
}

}  // namespace
