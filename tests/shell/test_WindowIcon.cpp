// SPDX-License-Identifier: MIT
// The application icon on a real X display: the bytes the program carries
// are the layout the desktop takes, a window gets them as its _NET_WM_ICON
// exactly as Qt itself would send the same six images, and they stay when
// the window is shown. Run by x11_test.sh on an X server of its own.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FloatingPoint.h"
#include "WindowIcon.h"

namespace {

std::string Items(std::initializer_list<std::uint32_t> Values) {
  std::string Bytes;
  for (std::uint32_t V : Values) Bytes.append(reinterpret_cast<const char*>(&V), sizeof V);
  return Bytes;
}

TEST(IconProperty, IsImagesOfWidthHeightAndPixelsWithNothingLeftOver) {
  struct {
    const char* What;
    std::string Bytes;
    bool Valid;
  } Cases[] = {
      {"one 1x1 image", Items({1, 1, 0xff00ff00}), true},
      {"a 2x1 and a 1x2 image", Items({2, 1, 1, 2, 1, 2, 3, 4}), true},
      {"the largest side", Items({1024, 1}) + std::string(1024 * 4, '\0'), true},
      {"nothing", "", false},
      {"half a header", Items({1}), false},
      {"a pixel missing", Items({2, 2, 1, 2, 3}), false},
      {"a byte left over", Items({1, 1, 7}) + "x", false},
      {"a second header cut short", Items({1, 1, 7, 1}), false},
      {"no width", Items({0, 1}), false},
      {"no height", Items({1, 0}), false},
      {"a side beyond 1024", Items({1025, 1}) + std::string(1025 * 4, '\0'), false},
      {"sides whose product overflows 32 bits", Items({0xffffffff, 0xffffffff, 1}), false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(
        IsIconProperty(reinterpret_cast<const unsigned char*>(C.Bytes.data()), C.Bytes.size()),
        C.Valid)
        << C.What;
}

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's _NET_WM_ICON as the X server holds it.
std::string IconOf(const QWidget& Window) {
  xcb_connection_t* C = Connection();
  static constexpr char Name[] = "_NET_WM_ICON";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Atom(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, sizeof Name - 1, Name), nullptr), &std::free);
  if (!Atom) return {};
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> Reply(
      xcb_get_property_reply(C,
                             xcb_get_property(C, 0, static_cast<xcb_window_t>(Window.winId()),
                                              Atom->atom, XCB_ATOM_CARDINAL, 0, 1 << 24),
                             nullptr),
      &std::free);
  if (!Reply) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(Reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(Reply.get())));
}

std::string Carried() {
  const QResource Icon(QStringLiteral(":/MAINICON"));
  return std::string(reinterpret_cast<const char*>(Icon.data()),
                     static_cast<std::size_t>(Icon.size()));
}

TEST(WindowIcon, IsWhatQtSendsForTheSixImagesOfTheArtwork) {
  QIcon Artwork;
  for (int S : {16, 32, 48, 64, 128, 256})
    Artwork.addPixmap(
        QPixmap::fromImage(QImage(QStringLiteral(LINES_ICON_DIR "/lines-%1.png").arg(S))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied)));
  QWidget ByQt;
  ByQt.setWindowIcon(Artwork);
  ByQt.winId();

  QWidget Ours;
  SendApplicationIcon(Ours);
  const std::string Sent = IconOf(Ours);
  ASSERT_EQ(Sent.size(), 358448u);
  EXPECT_TRUE(Sent == IconOf(ByQt));
  EXPECT_TRUE(Sent == Carried());
  // Sent a second time, for another window, from the same bytes.
  QWidget Another;
  SendApplicationIcon(Another);
  EXPECT_TRUE(IconOf(Another) == Sent);
}

TEST(WindowIcon, StaysWhenTheWindowIsShownAndCanComeAfterwards) {
  QWidget Before, After;
  Before.resize(100, 100);
  After.resize(100, 100);
  SendApplicationIcon(Before);
  Before.show();
  After.show();
  SendApplicationIcon(After);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Before));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&After));
  EXPECT_TRUE(IconOf(Before) == Carried());
  EXPECT_TRUE(IconOf(After) == Carried());
}

}  // namespace

int main(int Argc, char** Argv) {
  fpu::InitFloatingPoint();
  qputenv("QT_QPA_PLATFORM", "xcb");
  ::testing::InitGoogleTest(&Argc, Argv);
  QApplication App(Argc, Argv);
  return RUN_ALL_TESTS();
}
