// SPDX-License-Identifier: MIT
// The Enter command on a window of the test's own: its steps' effects in
// their order, the pixels and texts they leave, and every failure leaving
// what the steps before it did.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "Enter.h"
#include "Exceptions.h"
#include "NumberText.h"
#include "TestWindow.h"

namespace {

using Effects = std::vector<std::string>;

constexpr std::uint32_t Green = 0xFF008000, Red = 0xFFFF0000;

class EnterCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { FormatSettings = TFormatSettings{}; }
  void TearDown() override { FormatSettings = TFormatSettings{}; }

  // Runs the command on Window with the fields M, K, P, Q; the failure's
  // message, or "" when it finished.
  static std::string Run(TTestWindow& Window, const char* M, const char* K, const char* P,
                         const char* Q) {
    Window.Fields = {M, K, P, Q};
    try {
      EnterCommand(Window);
      return "";
    } catch (const Exception& X) {
      return X.Message();
    }
  }

  // The pixels of the box in colour C.
  static int Count(const TPixelBuffer& Box, std::uint32_t C) {
    int N = 0;
    for (int Y = 0; Y < Box.Height(); ++Y)
      for (int X = 0; X < Box.Width(); ++X) N += Box.Pixel(X, Y) == C;
    return N;
  }
};

TEST_F(EnterCommandTest, HandsEachStepsEffectToTheWindowInOrder) {
  TTestWindow Window;
  EXPECT_EQ(Run(Window, "2", "1", "1", "3"), "");
  EXPECT_EQ(Window.Effects, (Effects{"m", "k", "p", "q", "surface green", "line 0", "surface red",
                                     "line 1", "angle", "crossing"}));
  EXPECT_EQ(Window.Label5, "Угол между прямыми(рад): 0.32175055439664");
  EXPECT_EQ(Window.Label6, "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)");

  ASSERT_EQ(Window.Lines.size(), 2u);
  EXPECT_EQ(Window.Lines[0].Color, clGreen);
  EXPECT_EQ(Window.Lines[0].Ya, -199.0);
  EXPECT_EQ(Window.Lines[0].Yb, 201.0);
  EXPECT_EQ(Window.Lines[0].Pieces, (std::vector<TPixelLine>{{-100, -199, 100, 201}}));
  EXPECT_EQ(Window.Lines[1].Color, clRed);
  EXPECT_EQ(Window.Lines[1].Pieces, (std::vector<TPixelLine>{{-100, -97, 100, 103}}));
  EXPECT_EQ(Window.Lines[1].Lines.M, 2.0);
  EXPECT_EQ(Window.Lines[1].Lines.Q, 3.0);
}

TEST_F(EnterCommandTest, DrawsIntoTheWindowsPixelsAndAddsToWhatIsThere) {
  // y = 0 along the top row, columns 0 to 99 (100 is the end pixel, left
  // out); y = x the diagonal from the top-left pixel, over the green one.
  TTestWindow Window;
  EXPECT_EQ(Run(Window, "0", "0", "1", "0"), "");
  EXPECT_EQ(Window.Label5, "Угол между прямыми(рад): 0.78539816339744");
  EXPECT_EQ(Window.Label6, "Прямые не являютcя параллельными. Точка пересечения прямых: (-0;0)");
  for (int X = 1; X < 100; ++X) EXPECT_EQ(Window.Box.Pixel(X, 0), Green) << X;
  for (int X = 0; X < 100; ++X) EXPECT_EQ(Window.Box.Pixel(X, X), Red) << X;
  EXPECT_EQ(Window.Box.Pixel(100, 0), 0u);
  EXPECT_EQ(Window.Box.Pixel(100, 100), 0u);
  EXPECT_EQ(Count(Window.Box, Green), 99);
  EXPECT_EQ(Count(Window.Box, Red), 100);
  // What each line changed, for the window to show.
  ASSERT_EQ(Window.Lines.size(), 2u);
  EXPECT_EQ(Window.Lines[0].Changed, (std::vector<TPixelRect>{{0, 0, 100, 1}}));
  EXPECT_EQ(Window.Lines[1].Changed, (std::vector<TPixelRect>{{0, 0, 100, 100}}));

  // The next run's lines join them: rows 2 and 4, from k = 2.5 and 3.5,
  // the green one over the diagonal's (2, 2).
  EXPECT_EQ(Run(Window, "0", "2.5", "0", "3.5"), "");
  EXPECT_EQ(Count(Window.Box, Green), 99 + 100);
  EXPECT_EQ(Count(Window.Box, Red), 99 + 99);
  EXPECT_EQ(Window.Box.Pixel(50, 2), Green);
  EXPECT_EQ(Window.Box.Pixel(50, 4), Red);
  EXPECT_EQ(Window.Label6, "Прямые параллельны");
}

TEST_F(EnterCommandTest, AFailureStopsTheCommandWhereItArisesLeavingWhatWasDone) {
  const Effects Read = {"m", "k", "p", "q"};
  const Effects BothLines = {"m",      "k",           "p",     "q", "surface green",
                             "line 0", "surface red", "line 1"};
  struct {
    const char* Name;
    const char *M, *K, *P, *Q;
    int SurfaceFailsAt;
    std::string Message;
    Effects Done;
  } Cases[] = {
      {"not a number", "abc", "1", "1", "1", 0, "\"abc\" is an invalid float", {"m"}},
      {"the first offending field",
       "1",
       "xyz",
       "abc",
       "1",
       0,
       "\"xyz\" is an invalid float",
       {"m", "k"}},
      {"a field beyond the doubles", "1e400", "abc", "1", "1", 0, "Floating point overflow", {"m"}},
      {"an ordinate beyond the doubles", "1e307", "0", "0", "0", 0, "Floating point overflow",
       Read},
      {"no surface",
       "2",
       "1",
       "1",
       "3",
       1,
       "Error creating device context for Form1.TForm1",
       {"m", "k", "p", "q", "surface green"}},
      {"no surface for the second line",
       "2",
       "1",
       "1",
       "3",
       2,
       "Error creating device context for Form1.TForm1",
       {"m", "k", "p", "q", "surface green", "line 0", "surface red"}},
      {"the crossing beyond the doubles", "1e-300", "0", "0", "1e10", 0, "Floating point overflow",
       [&] {
         Effects E = BothLines;
         E.push_back("angle");
         return E;
       }()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestWindow Window;
    Window.SurfaceFailsAt = C.SurfaceFailsAt;
    EXPECT_EQ(Run(Window, C.M, C.K, C.P, C.Q), C.Message);
    EXPECT_EQ(Window.Effects, C.Done);
    EXPECT_EQ(Window.Label6, "Label5");
    // A line drawn before the failure stays (the red ones here run below
    // the box).
    EXPECT_EQ(Count(Window.Box, Green) > 0, !Window.Lines.empty());
    EXPECT_EQ(Count(Window.Box, Red), 0);
  }
}

// Perpendicular slopes make p·m + 1 zero: the right angle, not a failure.
TEST_F(EnterCommandTest, PerpendicularLinesMeetAtARightAngle) {
  TTestWindow Window;
  EXPECT_EQ(Run(Window, "2", "0", "-0.5", "0"), "");
  EXPECT_EQ(Window.Label5, "Угол между прямыми(рад): 1.57079632679489");
  EXPECT_EQ(Window.Label6, "Прямые не являютcя параллельными. Точка пересечения прямых: (0;0)");
}

// A line whose ordinates lie between 2^31 and 2^52, where a long of 32 bits
// once cut them: m = k = 2^31 − 1 crosses the box's rows left of column 0,
// so nothing of it shows (cut, it was drawn down column 0).
TEST_F(EnterCommandTest, OrdinatesBeyond32BitsAreNotCut) {
  TTestWindow Window;
  EXPECT_EQ(Run(Window, "2147483647", "2147483647", "0", "0"), "");
  ASSERT_EQ(Window.Lines.size(), 2u);
  EXPECT_EQ(Window.Lines[0].Ya, -212600881053.0);
  EXPECT_EQ(Window.Lines[0].Yb, 216895848347.0);
  EXPECT_EQ(Window.Lines[0].Pieces, (std::vector<TPixelLine>{{-100, 0, -100, 0}}));
  EXPECT_EQ(Count(Window.Box, Green), 0);
}

// The number settings are the caller's: a page sets them from the browser.
TEST_F(EnterCommandTest, ReadsAndWritesWithTheCallersNumberSettings) {
  FormatSettings = {',', '.'};
  TTestWindow Window;
  EXPECT_EQ(Run(Window, "0,5", "0", "-2", "1,5"), "");
  EXPECT_EQ(Window.Label5, "Угол между прямыми(рад): 1,57079632679489");
  EXPECT_EQ(Window.Label6, "Прямые не являютcя параллельными. Точка пересечения прямых: (0,6;0,3)");
  EXPECT_EQ(Run(Window, "0.5", "0", "0", "0"), "\"0.5\" is an invalid float");
}

}  // namespace
