// SPDX-License-Identifier: MIT
// A window kept on its screen: where it goes for a frame and an available
// area, and the main window as the program opens it, on Qt's offscreen
// platform given two screens of its own (a small one, 800 x 600, and a large
// one to its right) and frames around its windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Application.h"
#include "QtTestMain.h"
#include "ScreenFit.h"
#include "Unit1.h"

namespace {

const QRect Small(0, 0, 800, 600), Large(800, 0, 1280, 1024);

TEST(FittedPosition, MovesAFrameJustEnoughToLieInTheArea) {
  const QRect Area(0, 0, 800, 600);
  struct {
    const char* Name;
    QRect Frame, Available;
    QPoint To;
  } Cases[] = {
      {"fits: stays", {309, 186, 400, 300}, Area, {309, 186}},
      {"fits exactly: stays", {0, 0, 800, 600}, Area, {0, 0}},
      {"off the right edge", {500, 100, 400, 300}, Area, {400, 100}},
      {"off the bottom edge", {100, 400, 400, 300}, Area, {100, 300}},
      {"off both, the scaled window", {305, 166, 670, 475}, Area, {130, 125}},
      {"off the left and the top edges", {-50, -20, 400, 300}, Area, {0, 0}},
      {"wider than the area: its left edge in view", {309, 186, 900, 300}, Area, {0, 186}},
      {"larger than the area: its top-left corner in view", {309, 186, 1000, 700}, Area, {0, 0}},
      {"an area that does not start at the origin (a panel above)",
       {309, 10, 400, 300},
       QRect(0, 24, 800, 576),
       {309, 24}},
      {"the area of a screen to the right", {1900, 900, 400, 300}, Large, {1680, 724}},
  };
  for (const auto& C : Cases) EXPECT_EQ(FittedPosition(C.Frame, C.Available), C.To) << C.Name;
}

// Each window below has its window system's window before it is fitted, as
// the application makes the main window's; the offscreen platform then
// knows its frame.
QMargins FrameOf(QWidget& Window) {
  const QRect Frame = Window.frameGeometry(), Client = Window.geometry();
  return {Client.left() - Frame.left(), Client.top() - Frame.top(), Frame.right() - Client.right(),
          Frame.bottom() - Client.bottom()};
}

TEST(ScreenFit, TheScreensAreTheTestsOwn) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  EXPECT_EQ(QGuiApplication::screenAt(Small.center())->availableGeometry(), Small);
  EXPECT_EQ(QGuiApplication::screenAt(Large.center())->availableGeometry(), Large);
}

TEST(ScreenFit, AWindowThatFitsStaysWhereItWas) {
  QWidget Window;
  Window.setGeometry(1000, 100, 662, 451);
  Window.winId();
  new TScreenFit(&Window);
  Window.show();
  EXPECT_EQ(Window.geometry(), QRect(1000, 100, 662, 451));
  EXPECT_FALSE(FrameOf(Window).isNull());
}

TEST(ScreenFit, AWindowOffItsScreenMovesWithItsFrameJustInside) {
  struct {
    const char* Name;
    QRect Designed, Screen;
  } Cases[] = {
      {"off the small screen's right and bottom edges", {500, 400, 400, 300}, Small},
      {"off the large screen's", {1900, 900, 400, 300}, Large},
  };
  for (const auto& C : Cases) {
    QWidget Window;
    Window.setGeometry(C.Designed);
    Window.winId();
    new TScreenFit(&Window);
    Window.show();
    const QMargins Frame = FrameOf(Window);
    EXPECT_EQ(Window.size(), C.Designed.size()) << C.Name;
    EXPECT_EQ(Window.frameGeometry().right(), C.Screen.right()) << C.Name;
    EXPECT_EQ(Window.frameGeometry().bottom(), C.Screen.bottom()) << C.Name;
    EXPECT_EQ(Window.geometry().topLeft(),
              C.Screen.bottomRight() - QPoint(Frame.right(), Frame.bottom()) -
                  QPoint(C.Designed.width(), C.Designed.height()) + QPoint(1, 1))
        << C.Name;
  }
}

TEST(ScreenFit, AWindowLargerThanItsScreenHasItsTopLeftCornerInView) {
  QWidget Window;
  Window.setGeometry(309, 186, 1000, 700);
  Window.winId();
  new TScreenFit(&Window);
  Window.show();
  EXPECT_EQ(Window.frameGeometry().topLeft(), Small.topLeft());
  EXPECT_EQ(Window.size(), QSize(1000, 700));
}

// Where the window system tells the frame only once the window is framed,
// the fit is made again at the first activation; only then.
TEST(ScreenFit, FitsAgainAtTheFirstActivationOnly) {
  QWidget Window;
  Window.setGeometry(100, 100, 400, 300);
  Window.winId();
  new TScreenFit(&Window);
  Window.show();
  Window.setGeometry(600, 100, 400, 300);  // as if the frame had been unknown
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  EXPECT_EQ(Window.frameGeometry().right(), Small.right());

  QWidget Other;
  Other.show();
  Other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
  Window.setGeometry(600, 100, 400, 300);
  Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  EXPECT_EQ(Window.geometry(), QRect(600, 100, 400, 300));
}

// The main window as the program shows it: its layout's client area at
// (309, 186) would run off the small screen, so it opens moved left and up
// just enough for its frame to touch the screen's right and bottom edges.
// (The last test: it ends the application's loop.)
TEST(ScreenFit, TheMainWindowOpensOnItsScreen) {
  Application->CreateForm(Form1);
  QRect Frame, Client;
  QTimer::singleShot(0, [&] {
    Frame = Form1->frameGeometry();
    Client = Form1->geometry();
    Application->Terminate();
  });
  Application->Run();
  EXPECT_EQ(Client.size(), QSize(662, 451));
  EXPECT_EQ(Frame.right(), Small.right());
  EXPECT_EQ(Frame.bottom(), Small.bottom());
  EXPECT_TRUE(Small.contains(Frame));
}

}  // namespace

int main(int argc, char** argv) {
  // The platform's screens and frames, from a file of the test's own.
  char Config[] = "/tmp/test_ScreenFit.XXXXXX";
  const int File = mkstemp(Config);
  if (File < 0) return 2;
  const std::string Screens =
      R"({"windowFrameMargins": true, "screens": [)"
      R"({"name": "large", "x": 800, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},)"
      R"({"name": "small", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96}]})";
  const bool Written = write(File, Screens.data(), Screens.size()) == ssize_t(Screens.size());
  close(File);
  if (!Written) return 2;
  setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + Config).c_str(), 1);
  StartWidgetTests(argc, argv);
  int Result;
  {
    TApplication App(argc, argv);
    Application->Initialize();
    Result = RUN_ALL_TESTS();
  }
  unlink(Config);
  return Result;
}
