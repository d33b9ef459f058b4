// SPDX-License-Identifier: MIT
// A failure from any handler the program runs, not only from a click, is
// reported through the error box and the debug log, and OK returns to a
// window that works: the event loop catches it where it hands the event
// over. The handlers here exist only in this test.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../shell/FailureTestSupport.h"
#include "Application.h"
#include "Controls.h"
#include "DebugLog.h"
#include "Exceptions.h"
#include "FloatingPoint.h"
#include "MainWindowTest.h"
#include "NumberText.h"
#include "QtTestMain.h"
#include "Unit1.h"

namespace {

int Argc = 1;
char Name[] = "test_HandlerFailures";
char* Argv[] = {Name, nullptr};

// A control in the main window whose paint or key handler fails once.
class TFailingControl : public QWidget {
 public:
  explicit TFailingControl(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(560, 300, 40, 40);
  }
  bool FailPaint = false, FailKey = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!FailPaint) return;
    FailPaint = false;
    throw EOverflow("Floating point overflow");
  }
  void keyPressEvent(QKeyEvent*) override {
    if (!FailKey) return;
    FailKey = false;
    throw EConvertError("\"key\" is an invalid float");
  }
};

class HandlerFailures : public ::testing::Test {
 public:
  void SetUp() override {
    FormatSettings = TFormatSettings{};
    App = std::make_unique<TApplication>(Argc, Argv);
    ASSERT_TRUE(OpenDebugLog(Folder / "debug.log"));
    App->Initialize();
    App->CreateForm(Form1);
    Control = new TFailingControl(Form1);
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  }
  void TearDown() override {
    App.reset();  // the forms go with it
    Form1 = nullptr;
    CloseDebugLog();
  }

  // The window still works: a command computes and shows its results.
  void ExpectAWorkingWindow() {
    EXPECT_FALSE(App->Terminated());
    EXPECT_FALSE(App->Handling());
    TypeAndEnter(*Form1, "2", "1", "1", "3");
    EXPECT_EQ(Form1->Label5->Caption(), "Угол между прямыми(рад): 0.32175055439664");
    Control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Control, Qt::Key_A);
    Control->repaint();
  }

  TempFolder Folder;
  std::unique_ptr<TApplication> App;
  TFailingControl* Control = nullptr;
};

TEST_F(HandlerFailures, EachKindOfHandlerGetsTheBoxAndTheLogAndOkGoesOn) {
  struct {
    const char* Kind;
    std::function<void(HandlerFailures&)> Fail;
    const char* Message;
  } Cases[] = {
      {"paint",
       [](HandlerFailures& T) {
         T.Control->FailPaint = true;
         T.Control->repaint();
       },
       "Floating point overflow"},
      {"key",
       [](HandlerFailures& T) {
         T.Control->FailKey = true;
         T.Control->setFocus(Qt::OtherFocusReason);
         QTest::keyClick(T.Control, Qt::Key_A);
       },
       "\"key\" is an invalid float"},
      {"timer",
       [](HandlerFailures&) {
         bool Fired = false;
         QTimer::singleShot(0, [&Fired] {
           Fired = true;
           fpu::Div(1.0, 0.0);
         });
         EXPECT_TRUE(QTest::qWaitFor([&] { return Fired; }));
       },
       "Division by zero"},
  };
  std::size_t At = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind);
    QString Shown;
    {
      TBoxWatcher Watcher([&](QDialog* Box) {
        Shown = ShownText(Box);
        Button(Box, "OK")->click();
      });
      C.Fail(*this);
      EXPECT_EQ(Watcher.Shown(), 1);
    }
    EXPECT_EQ(Shown, QString::fromStdString(ErrorBoxText(C.Message)).replace(u'\r', u'\n'));
    const std::vector<std::string> Lines = LogLines(Folder / "debug.log");
    At = ExpectReport(Lines, At, std::string("TApplication.HandleException ") + C.Message);
    EXPECT_EQ(At, Lines.size());
    ExpectAWorkingWindow();
  }
}

// The Enter command computes with the program's control word however it is
// reached: the first click after the toolkit has started, a click that
// fails and is reported, and a click after OK. The word is read in the
// click itself, as the button is pressed, just before the command runs.
TEST_F(HandlerFailures, TheEnterCommandRunsWithTheProgramsControlWord) {
  std::vector<std::uint16_t> Seen;
  QObject::connect(Form1->Button1, &QAbstractButton::pressed,
                   [&] { Seen.push_back(fpu::ControlWord()); });
  const auto Enter = [](const char* M) { TypeAndEnter(*Form1, M, "1", "1", "3"); };
  Enter("2");
  {
    TBoxWatcher Watcher([](QDialog* Box) { Button(Box, "OK")->click(); });
    Enter("abc");
    EXPECT_EQ(Watcher.Shown(), 1);
  }
  Form1->Label5->SetCaption("");
  Enter("2");
  EXPECT_EQ(Form1->Label5->Caption(), "Угол между прямыми(рад): 0.32175055439664");
  EXPECT_EQ(Seen, std::vector<std::uint16_t>(3, fpu::DefaultControlWord));
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}
