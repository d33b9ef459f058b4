// SPDX-License-Identifier: MIT
// The application icon on a real X display, read back as the window manager
// reads it: the main window and the error box hold, as their _NET_WM_ICON,
// what Qt itself sends for the artwork's images; -qwindowicon FILE puts its
// own icon in the program's place; and an error box leaves the main
// window's controls without native windows of their own. Run by x11_test.sh
// on an X server of its own.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "FailureTestSupport.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "Unit1.h"

namespace {

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window's _NET_WM_ICON as the X server holds it: the images by size,
// each its pixels as the property gives them (straight-alpha ARGB32).
using TIconProperty = std::map<std::pair<int, int>, QImage>;

TIconProperty IconOf(const QWidget& Window) {
  xcb_connection_t* C = Connection();
  static constexpr char Name[] = "_NET_WM_ICON";
  const TReply<xcb_intern_atom_reply_t> Atom(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, sizeof Name - 1, Name), nullptr), &std::free);
  if (!Atom) return {};
  const TReply<xcb_get_property_reply_t> Reply(
      xcb_get_property_reply(C,
                             xcb_get_property(C, 0, static_cast<xcb_window_t>(Window.winId()),
                                              Atom->atom, XCB_ATOM_CARDINAL, 0, 1 << 24),
                             nullptr),
      &std::free);
  if (!Reply) return {};
  const auto* Items = static_cast<const std::uint32_t*>(xcb_get_property_value(Reply.get()));
  const auto Count = static_cast<std::size_t>(xcb_get_property_value_length(Reply.get())) / 4;
  TIconProperty Images;
  for (std::size_t At = 0; At + 2 <= Count;) {
    const std::uint32_t Width = Items[At], Height = Items[At + 1];
    At += 2;
    if (Width == 0 || Height == 0 || Width > 1024 || Height > 1024 ||
        Count - At < std::size_t{Width} * Height) {
      ADD_FAILURE() << "a malformed image of " << Width << " x " << Height;
      return Images;
    }
    QImage Image(static_cast<int>(Width), static_cast<int>(Height), QImage::Format_ARGB32);
    for (int Y = 0; Y < Image.height(); ++Y, At += Width)
      std::memcpy(Image.scanLine(Y), Items + At, std::size_t{Width} * 4);
    Images[{Image.width(), Image.height()}] = Image;
  }
  return Images;
}

// The X windows inside Window: none but those of the controls Qt has made
// native.
int ChildWindowsOf(const QWidget& Window) {
  xcb_connection_t* C = Connection();
  const TReply<xcb_query_tree_reply_t> Tree(
      xcb_query_tree_reply(C, xcb_query_tree(C, static_cast<xcb_window_t>(Window.winId())),
                           nullptr),
      &std::free);
  return Tree ? xcb_query_tree_children_length(Tree.get()) : -1;
}

// Waits until the server holds a whole icon for the window.
TIconProperty ShownIconOf(const QWidget& Window) {
  TIconProperty Icon;
  if (!QTest::qWaitFor([&] { return !(Icon = IconOf(Window)).empty(); }, 10000))
    ADD_FAILURE() << "no icon within 10 s";
  return Icon;
}

std::vector<std::pair<int, int>> SizesOf(const TIconProperty& Icon) {
  std::vector<std::pair<int, int>> Sizes;
  for (const auto& [Size, Image] : Icon) Sizes.push_back(Size);
  return Sizes;
}

// The program as it starts: the application made from Arguments and
// initialised, its main window made and shown.
class TProgram {
 public:
  explicit TProgram(std::vector<std::string> Arguments) : Arguments_(std::move(Arguments)) {
    for (std::string& A : Arguments_) Argv_.push_back(A.data());
    Argv_.push_back(nullptr);
    Argc_ = static_cast<int>(Arguments_.size());
    FormatSettings = TFormatSettings{};
    App_ = std::make_unique<TApplication>(Argc_, Argv_.data());
    App_->Initialize();
    App_->CreateForm(Form1);
    Form1->show();
  }
  ~TProgram() {
    App_.reset();
    Form1 = nullptr;
  }

 private:
  std::vector<std::string> Arguments_;
  std::vector<char*> Argv_;
  int Argc_ = 0;
  std::unique_ptr<TApplication> App_;
};

// The sizes a window carries; the desktop takes the larger ones from the
// installed icon.
const int CarriedSizes[] = {16, 32, 48, 64};

TEST(WindowIcon, IsWhatQtSendsForTheArtworkOnTheMainWindowAndTheErrorBox) {
  TProgram Program({"lines"});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));

  QIcon Artwork;
  for (int S : CarriedSizes) Artwork.addFile(QStringLiteral(LINES_ICON_DIR "/lines-%1.png").arg(S));
  QWidget ByQt;
  ByQt.setWindowIcon(Artwork);
  const TIconProperty Expected = ShownIconOf(ByQt);
  ASSERT_EQ(Expected.size(), std::size(CarriedSizes));

  const TIconProperty Main = ShownIconOf(*Form1);
  EXPECT_EQ(SizesOf(Main), SizesOf(Expected));
  EXPECT_TRUE(Main == Expected);

  // The box that a text which is no number brings up.
  TIconProperty OfTheBox;
  int ChildWindowsWhileUp = -1;
  {
    TBoxWatcher Watcher([&](QDialog* Box) {
      OfTheBox = ShownIconOf(*Box);
      ChildWindowsWhileUp = ChildWindowsOf(*Form1);
      Box->accept();
    });
    Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("x"));
    Form1->findChild<QAbstractButton*>(QStringLiteral("Button1"))->click();
    ASSERT_EQ(Watcher.Shown(), 1);
  }
  EXPECT_TRUE(OfTheBox == Expected);

  // The box is a window of its own; the main window's controls stay
  // widgets drawn into the main window, before and after it.
  EXPECT_EQ(ChildWindowsWhileUp, 0);
  EXPECT_EQ(ChildWindowsOf(*Form1), 0);
  for (const QWidget* Control : Form1->findChildren<QWidget*>())
    EXPECT_FALSE(Control->testAttribute(Qt::WA_NativeWindow))
        << Control->objectName().toStdString();
}

TEST(WindowIcon, IsTheCommandLinesWhenItNamesOne) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  const QString File = Folder.filePath(QStringLiteral("given.png"));
  QImage Given(8, 8, QImage::Format_ARGB32);
  Given.fill(0xff2040c0);
  ASSERT_TRUE(Given.save(File));

  TProgram Program({"lines", "-qwindowicon", File.toStdString()});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  const TIconProperty Main = ShownIconOf(*Form1);
  ASSERT_EQ(SizesOf(Main), (std::vector<std::pair<int, int>>{{8, 8}}));
  EXPECT_EQ(Main.begin()->second, Given);
}

}  // namespace

int main(int Argc, char** Argv) {
  fpu::InitFloatingPoint();
  qputenv("QT_QPA_PLATFORM", "xcb");
  ::testing::InitGoogleTest(&Argc, Argv);
  return RUN_ALL_TESTS();
}
