// SPDX-License-Identifier: MIT
// The Enter command when the paint box's drawing surface cannot be made: it
// fails with EOutOfResources before it draws or writes anything. This test
// program links a surface maker of its own in place of the shipped one.
#include <gtest/gtest.h>

#include <QImage>
#include <exception>
#include <string>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "Exceptions.h"
#include "MainWindowTest.h"
#include "QtTestMain.h"
#include "Unit1.h"

namespace {
bool NoSurface = false;
}  // namespace

// Takes the place of the shipped maker (PaintBoxSurface.cpp).
TPixelBuffer MakePaintBoxSurface(const QSize& Size) {
  if (NoSurface) return {};
  return TPixelBuffer(Size.width(), Size.height());
}

namespace {

class NoDrawingSurface : public TMainWindowTest {
 protected:
  void TearDown() override {
    TMainWindowTest::TearDown();
    NoSurface = false;
  }
  static bool Drawn(const QImage& Box) {
    for (int Y = 0; Y < Box.height(); ++Y)
      for (int X = 0; X < Box.width(); ++X)
        if (Box.pixel(X, Y) == 0xFF008000 || Box.pixel(X, Y) == 0xFFFF0000) return true;
    return false;
  }
};

TEST_F(NoDrawingSurface, TheCommandFailsBeforeItDrawsOrWritesAnything) {
  NoSurface = true;
  Enter("2", "1", "1", "3");
  const TCaughtFailure NoSurfaceFailure{"EOutOfResources",
                                        "Error creating device context for Form1.TForm1"};
  ASSERT_EQ(Failures, std::vector<TCaughtFailure>{NoSurfaceFailure});
  EXPECT_TRUE(F().PaintBox1->Drawing().isNull());
  EXPECT_FALSE(Drawn(PaintBox()));
  EXPECT_EQ(F().Label5->Caption(), "Label5");
  EXPECT_EQ(F().Label6->Caption(), "Label5");

  // Once the surface can be made, the same command draws and writes.
  NoSurface = false;
  Failures.clear();
  Enter("2", "1", "1", "3");
  EXPECT_TRUE(Failures.empty());
  EXPECT_TRUE(Drawn(PaintBox()));
  EXPECT_EQ(F().Label5->Caption(), "Угол между прямыми(рад): 0.32175055439664");
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  TApplication App(argc, argv);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
