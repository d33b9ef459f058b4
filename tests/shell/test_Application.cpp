// SPDX-License-Identifier: MIT
// The application object: the title it gives the program, making the main
// window, running until that window is closed, and the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>

#include "Application.h"
#include "CaughtFailure.h"
#include "Controls.h"
#include "DebugLog.h"
#include "Exceptions.h"
#include "Forms.h"
#include "Process.h"
#include "QtTestMain.h"
#include "Unit1.h"

namespace {

// Exercises the application object from its title through to its destruction: deriving names from
// the program file, opening the debug log, setting the icon, creating forms, running the event
// loop and handing on exceptions. Apart from the plain title table, each test builds its own
// TApplication in a local scope, since main creates none, and leaving that scope tears it down
// before the next test. Where forms are involved the order is construct, Initialize, CreateForm,
// then Run. TProbeForm's static members outlive the single tests, so a test sets the ones it
// depends on.
int Argc = 1;
char Name[] = "test_Application";
char* Argv[] = {Name, nullptr};

// The folder goes first, then everything from the last dot: "/opt/a.b.exe" becomes "a.b.exe" and
// then "a.b". In ".hidden" the last dot is the first character, so nothing remains.
TEST(ApplicationTitle, IsTheProgramFilesNameWithoutFolderAndLastExtension) {
  struct {
    const char* Path;
    const char* Title;
  } Cases[] = {
      {"/usr/bin/lines", "lines"},
      {"lines", "lines"},
      {"/opt/a.b.exe", "a.b"},
      {"/home/u/plot.old.exe", "plot.old"},
      {"/home/u.v/lines", "lines"},  // a dot in a folder does not count
      {"/tmp/lines.", "lines"},
      {"/tmp/.hidden", ""},
      {"", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(TitleFromPath(C.Path), C.Title) << C.Path;
}

TEST(ApplicationTitle, ComesFromTheRunningProgramFile) {
  TApplication App(Argc, Argv);
  // ExeTitle is already known before Initialize, while Title is still empty at this point.
  EXPECT_EQ(App.ExeTitle(), "test_Application");
  EXPECT_TRUE(App.Title().empty());
  App.Initialize();
  EXPECT_TRUE(App.Initialized());
  // It names the program to the desktop; nothing is appended to window titles.
  EXPECT_EQ(QCoreApplication::applicationName(), "test_Application");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.lines.Lines");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "test_Application");
}

TEST(ApplicationDebugLog, IsChosenFromTheArgumentsTheApplicationStartsWith) {
  // The process id keeps test processes running at the same time from sharing a log file.
  const std::filesystem::path Log =
      std::filesystem::temp_directory_path() / ("test_Application." + std::to_string(getpid()));
  // Arguments points into this string's buffer, so it is declared outside the scope of App and
  // outlives it.
  std::string Argument = "--debug-log=" + Log.string();
  char* Arguments[] = {Name, Argument.data(), nullptr};
  int Count = 2;
  EXPECT_FALSE(DebugLogIsOpen());
  {
    // Construction alone opens the log, without Initialize, and leaving this scope closes it
    // again.
    TApplication App(Count, Arguments);
    EXPECT_TRUE(DebugLogIsOpen());
    EXPECT_TRUE(std::filesystem::exists(Log));
  }
  EXPECT_FALSE(DebugLogIsOpen());
  std::filesystem::remove(Log);
}

TEST(ApplicationIcon, IsEveryWindowsAndHoldsTheArtworksSizes) {
  TApplication App(Argc, Argv);
  App.Initialize();
  const QIcon Icon = QApplication::windowIcon();
  QList<QSize> Sizes;
  for (int S : {16, 32, 48, 64}) Sizes.append(QSize(S, S));
  QList<QSize> Held = Icon.availableSizes();
  // Sorting by width makes the comparison independent of the order in which the icon lists its
  // sizes.
  std::sort(Held.begin(), Held.end(), [](QSize A, QSize B) { return A.width() < B.width(); });
  EXPECT_EQ(Held, Sizes);
  // Each image the artwork's own, pixel for pixel, as Qt paints an icon
  // (premultiplied).
  for (const QSize& S : Sizes)
    EXPECT_EQ(Icon.pixmap(S).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QImage(QStringLiteral(LINES_ICON_DIR "/lines-%1.png").arg(S.width()))
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << S.width();
  QWidget Window;
  // Equal cache keys mean that the window shares the application's icon, not just one that looks
  // the same.
  EXPECT_EQ(Window.windowIcon().cacheKey(), Icon.cacheKey());
}

TEST(ApplicationTitle, NamesTheWindowsWhenMinimisedAndTheDesktopEntryFindsThem) {
  TApplication App(Argc, Argv);
  App.Initialize();
  TForm1* Made = nullptr;
  App.CreateForm(Made);
  ASSERT_NE(Made, nullptr);
  // Minimised, and on taskbars that show it, the window is the application's.
  EXPECT_EQ(Made->windowIconText(), "test_Application");
  EXPECT_EQ(Made->windowTitle(), "Form1");
  // X11 finds the desktop entry by the window class (StartupWMClass=lines for
  // the program), Wayland by the application id, the entry's own id.
  EXPECT_EQ(QCoreApplication::applicationName(), "test_Application");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.lines.Lines");
}

// A form that records what its construction saw.
class TProbeForm : public TForm {
 public:
  static TProbeForm* Reference;
  static bool Fail;
  static bool ReferenceSetDuringConstruction;
  TProbeForm() {
    // True only if CreateForm stored the new object's address in Reference before this constructor
    // body ran.
    ReferenceSetDuringConstruction = Reference == this;
    // Thrown after the flag is recorded, so that the failing case can check the early assignment
    // too.
    if (Fail) throw Exception("no layout");
  }
};
TProbeForm* TProbeForm::Reference = nullptr;
bool TProbeForm::Fail = false;
bool TProbeForm::ReferenceSetDuringConstruction = false;

TEST(CreateForm, SetsTheReferenceBeforeConstructionAndTheFirstFormIsTheMainWindow) {
  TApplication App(Argc, Argv);
  App.Initialize();
  TProbeForm::Fail = false;
  App.CreateForm(TProbeForm::Reference);
  EXPECT_TRUE(TProbeForm::ReferenceSetDuringConstruction);
  ASSERT_NE(TProbeForm::Reference, nullptr);
  EXPECT_EQ(App.MainForm(), TProbeForm::Reference);
  // Its window exists, still hidden.
  EXPECT_TRUE(TProbeForm::Reference->testAttribute(Qt::WA_WState_Created));
  EXPECT_FALSE(TProbeForm::Reference->isVisible());

  // Constructing Second turns ReferenceSetDuringConstruction false, because Reference still points
  // to the first form; the flag therefore has to be checked before this.
  TProbeForm* Second = nullptr;
  App.CreateForm(Second);
  EXPECT_EQ(App.MainForm(), TProbeForm::Reference);
}

TEST(CreateForm, ResetsTheReferenceWhenConstructionFails) {
  TApplication App(Argc, Argv);
  App.Initialize();
  TProbeForm::Fail = true;
  // The exception reaches the caller of CreateForm, which by then has put the reference back to
  // null and left no main form.
  EXPECT_THROW(App.CreateForm(TProbeForm::Reference), Exception);
  TProbeForm::Fail = false;
  EXPECT_TRUE(TProbeForm::ReferenceSetDuringConstruction);
  EXPECT_EQ(TProbeForm::Reference, nullptr);
  EXPECT_EQ(App.MainForm(), nullptr);
}

TEST(Run, ShowsTheMainWindowWithTheFocusOnTheButtonAndEndsWhenItIsClosed) {
  // A QPointer becomes null when its object is destroyed, so both can still be examined after App
  // is gone.
  QPointer<TForm1> Window;
  QPointer<QWidget> Control;
  bool ShownWithFocus = false, StillShownWhenTold = false, Refused = false;
  {
    TApplication App(Argc, Argv);
    App.Initialize();
    App.CreateForm(Form1);
    Window = Form1;
    Control = Form1->PaintBox1;
    // Queued now, but run only once Run processes events, so the checks happen inside the running
    // loop.
    QTimer::singleShot(0, [&] {
      ShownWithFocus = Form1->isVisible() && QTest::qWaitForWindowActive(Form1) &&
                       QApplication::focusWidget() == Form1->Button1;
      // As the close button and Alt+F4 ask it.
      QCloseEvent Close;
      // sendEvent delivers synchronously, so the event may live on the stack and its accepted
      // state can be read straight after.
      QApplication::sendEvent(Form1, &Close);
      Refused = !Close.isAccepted();
      // The close request is refused, yet it sets Terminated: the window stays visible while Run
      // is told to end.
      StillShownWhenTold = App.Terminated() && Form1->isVisible();
    });
    App.Run();
    EXPECT_TRUE(App.Terminated());
    EXPECT_TRUE(ShownWithFocus);
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(StillShownWhenTold);
    // Run returns with the form still alive; it is destroyed only with App at the end of this
    // scope.
    EXPECT_FALSE(Window.isNull());
  }
  // The application object destroyed the window and its controls.
  EXPECT_TRUE(Window.isNull());
  EXPECT_TRUE(Control.isNull());
  EXPECT_EQ(Application, nullptr);
}

TEST(DeliverMessage, HandsAnEscapingFailureOnAndFinishesNormally) {
  TApplication App(Argc, Argv);
  TCaughtFailure Seen;
  App.OnException = [&](std::exception_ptr E) { Seen = Describe(E); };
  bool After = false;
  App.DeliverMessage([] { throw EConvertError("\"x\" is an invalid float"); });
  After = true;
  EXPECT_TRUE(After);
  EXPECT_EQ(Seen, (TCaughtFailure{"EConvertError", "\"x\" is an invalid float"}));
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}
