// SPDX-License-Identifier: MIT
// A window kept on its screen on a real X display with a window manager:
// the fit starts from where the server has the window, not from the place
// Qt last heard of, which lags behind (as the window manager frames the
// window, Qt holds its place inside the frame for a moment). Run by
// x11_test.sh on an X server of its own, 1024 x 768.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "ScreenFit.h"

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Where the server has the window's client area, on the root window.
QPoint ServerPosition(const QWidget& Window) {
  xcb_connection_t* C = Connection();
  const auto Id = static_cast<xcb_window_t>(Window.winId());
  const TReply<xcb_get_geometry_reply_t> Geometry(
      xcb_get_geometry_reply(C, xcb_get_geometry(C, Id), nullptr), &std::free);
  if (!Geometry) {
    ADD_FAILURE() << "no geometry for the window";
    return {};
  }
  const TReply<xcb_translate_coordinates_reply_t> OnRoot(
      xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, Id, Geometry->root, 0, 0),
                                      nullptr),
      &std::free);
  if (!OnRoot) {
    ADD_FAILURE() << "no place on the root window";
    return {};
  }
  return QPoint(OnRoot->dst_x, OnRoot->dst_y);
}

TEST(ScreenFit, StartsFromWhereTheServerHasTheWindow) {
  const QRect Screen(0, 0, 1024, 768);
  QWidget Window;
  Window.setGeometry(100, 100, 400, 300);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  // Framed, and Qt has heard where.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !FrameMargins(&Window).isNull() &&
               ServerPosition(Window) == Window.geometry().topLeft();
      },
      10000));
  const QMargins Frame = FrameMargins(&Window);

  // Moved off the right edge behind Qt's back: Qt's events are not handled
  // until the fit is made, so Qt still has the window where it fits.
  const uint32_t X = 900;
  xcb_configure_window(Connection(), static_cast<xcb_window_t>(Window.winId()), XCB_CONFIG_WINDOW_X,
                       &X);
  xcb_flush(Connection());
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ServerPosition(Window).x() < 800 && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(ServerPosition(Window).x(), 800);
  ASSERT_EQ(Window.geometry().topLeft(), QPoint(100, 100));

  FitIntoScreen(&Window);
  const int FittedX = Screen.right() + 1 - Frame.right() - Window.width();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ServerPosition(Window).x() == FittedX; }, 10000))
      << "the client area at x " << ServerPosition(Window).x() << ", expected " << FittedX;
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window.geometry().x() == FittedX; }, 10000));
}

}  // namespace

int main(int Argc, char** Argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication App(Argc, Argv);
  ::testing::InitGoogleTest(&Argc, Argv);
  return RUN_ALL_TESTS();
}
