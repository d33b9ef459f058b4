// SPDX-License-Identifier: MIT
// The failure reporting: what each answer to the error box leaves behind,
// the failures that get no box, and what the debug log records of them.
//
// A test answers the box the way a user would, from a timer that waits for
// the modal box to come up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application.h"
#include "DebugLog.h"
#include "ErrorBox.h"
#include "Exceptions.h"
#include "FailureTestSupport.h"
#include "FloatingPoint.h"
#include "QtTestMain.h"

namespace {

int Argc = 1;
char Name[] = "test_FailureReporting";
char* Argv[] = {Name, nullptr};

class HandleException : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    CloseDebugLog();
    App.reset();
  }
  // A new application object and an empty debug log.
  void Restart() {
    TearDown();
    std::filesystem::remove(Folder / "debug.log");
    App = std::make_unique<TApplication>(Argc, Argv);
    ASSERT_TRUE(OpenDebugLog(Folder / "debug.log"));
  }
  std::vector<std::string> Log() const { return LogLines(Folder / "debug.log"); }

  // A handler that fails, delivered as the window delivers a click.
  static void Deliver(const std::function<void()>& Handler) {
    Application->DeliverMessage(Handler);
  }

  TempFolder Folder;
  std::unique_ptr<TApplication> App;
};

[[gnu::noipa]] fpu::TExtended DividesByZero(double A) { return fpu::Div(A, 0.0); }

TEST_F(HandleException, OkGoesOnWithNothingElseChanged) {
  App->Initialize();
  int LockWhileUp = 0;
  bool HandlingWhileUp = false;
  QString Title, Shown;
  TBoxWatcher Watcher([&](QDialog* Box) {
    LockWhileUp = App->IdleLock();
    HandlingWhileUp = App->Handling();
    Title = Box->windowTitle();
    Shown = ShownText(Box);
    Button(Box, "OK")->click();
  });
  bool Returned = false;
  Deliver([] { DividesByZero(1.0); });
  Returned = true;

  EXPECT_TRUE(Returned);
  EXPECT_EQ(Watcher.Shown(), 1);
  EXPECT_EQ(Title, "test_FailureReporting");
  EXPECT_TRUE(Shown.startsWith("Division by zero.\n\nPress OK")) << Shown.toStdString();
  EXPECT_EQ(LockWhileUp, 1);
  EXPECT_TRUE(HandlingWhileUp);
  EXPECT_EQ(App->IdleLock(), 0);
  EXPECT_FALSE(App->Handling());
  EXPECT_FALSE(App->Silenced());
  EXPECT_FALSE(App->Terminated());
  // The next command computes undisturbed.
  EXPECT_TRUE(fpu::Div(1.0, 4.0) == 0.25);

  std::vector<std::string> Lines = Log();
  EXPECT_EQ(ExpectReport(Lines, 0, "TApplication.HandleException Division by zero"), Lines.size());
}

TEST_F(HandleException, ReportsWhatAnyOtherThrownObjectSays) {
  App->Initialize();
  struct {
    const char* Name;
    std::function<void()> Raise;
    const char* Message;
  } Cases[] = {
      {"std::exception", [] { throw std::runtime_error("out of luck"); }, "out of luck"},
      {"not an exception at all", [] { throw 42; }, ""},
      {"empty message", [] { throw Exception(""); }, ""},
  };
  for (const auto& C : Cases) {
    QString Shown;
    TBoxWatcher Watcher([&](QDialog* Box) {
      Shown = ShownText(Box);
      Button(Box, "OK")->click();
    });
    Deliver(C.Raise);
    EXPECT_EQ(Shown, QString::fromStdString(ErrorBoxText(C.Message)).replace('\r', '\n')) << C.Name;
  }
  std::vector<std::string> Lines = Log();
  std::size_t At = 0;
  for (const auto& C : Cases)
    At = ExpectReport(Lines, At, std::string("TApplication.HandleException ") + C.Message);
  EXPECT_EQ(At, Lines.size());
}

// A field's text cannot break the log's lines or forge a trace: the log
// shows its control characters as escapes, the box shows them as typed.
TEST_F(HandleException, TheLogEscapesTheMessageThatTheBoxShowsAsItIs) {
  App->Initialize();
  const std::string Field = "1\n2\r\n  Stack trace:\r\n  $0000000000000001\t\x1B[2J\\";
  QString Shown;
  TBoxWatcher Watcher([&](QDialog* Box) {
    Shown = ShownText(Box);
    Button(Box, "OK")->click();
  });
  Deliver([&] { throw EConvertError("\"" + Field + "\" is an invalid float"); });

  EXPECT_TRUE(Shown.startsWith(
      QString::fromStdString("\"" + Field + "\" is an invalid float.").replace('\r', '\n')))
      << Shown.toStdString();
  std::vector<std::string> Lines = Log();
  EXPECT_EQ(ExpectReport(Lines, 0,
                         "TApplication.HandleException \"1\\n2\\r\\n  Stack trace:\\r\\n  "
                         "$0000000000000001\\t\\x1B[2J\\\\\" is an invalid float"),
            Lines.size());
}

// Cancel and everything that counts as Cancel: the program ends through its
// normal shutdown. Run returns, the forms are still there until the
// application object goes, and from then on nothing is reported.
TEST_F(HandleException, AnythingButOkEndsTheProgramAndSilencesTheRest) {
  for (const TAnswerCase& C : AnswerCases()) {
    if (C.Answer == IDOK) continue;
    Restart();
    App->Initialize();
    QWidget* Form = nullptr;
    App->CreateForm(Form);
    QPointer<QPushButton> Enter = new QPushButton("Enter", Form);
    QObject::connect(Enter, &QPushButton::clicked,
                     [] { Deliver([] { throw EConvertError("\"abc\" is an invalid float"); }); });
    TBoxWatcher Watcher(C.Act);
    QTimer::singleShot(0, Enter, [&] { Enter->click(); });
    App->Run();

    EXPECT_EQ(Watcher.Shown(), 1) << C.Name;
    EXPECT_TRUE(App->Silenced()) << C.Name;
    EXPECT_TRUE(App->Terminated()) << C.Name;
    EXPECT_FALSE(App->Handling()) << C.Name;
    EXPECT_EQ(App->IdleLock(), 0) << C.Name;
    EXPECT_FALSE(Enter.isNull()) << C.Name << ": a widget was destroyed while on the stack";

    // A failure during the shutdown: neither shown nor written.
    Deliver([] { throw EOverflow("Floating point overflow"); });
    EXPECT_EQ(Watcher.Shown(), 1) << C.Name;

    App.reset();
    EXPECT_TRUE(Enter.isNull()) << C.Name << ": the application object destroys the forms";
    std::vector<std::string> Lines = Log();
    EXPECT_EQ(ExpectReport(Lines, 0, "TApplication.HandleException \"abc\" is an invalid float"),
              Lines.size())
        << C.Name;
  }
}

TEST_F(HandleException, ASecondFailureWhileTheBoxIsUpEndsTheProgramWithoutASecondBox) {
  App->Initialize();
  bool FirstHandlingReturned = false;
  TBoxWatcher Watcher([&](QDialog*) {
    // A handler run by the box's own loop fails too.
    Deliver([] { fpu::RoundToInt64(1e19); });
  });
  QTimer::singleShot(0, [&] {
    Deliver([] { throw EOverflow("Floating point overflow"); });
    FirstHandlingReturned = true;
  });
  App->Run();

  EXPECT_TRUE(FirstHandlingReturned);
  EXPECT_EQ(Watcher.Shown(), 1);
  EXPECT_TRUE(App->Terminated());
  EXPECT_TRUE(App->Silenced());
  EXPECT_EQ(App->IdleLock(), 0);
  std::vector<std::string> Lines = Log();
  std::size_t At = ExpectReport(Lines, 0, "TApplication.HandleException Floating point overflow");
  At = ExpectReport(Lines, At,
                    "TApplication.HandleException: there was another exception during showing "
                    "the first exception");
  EXPECT_EQ(At, Lines.size());
}

TEST_F(HandleException, BeforeInitializeAndAfterTerminateOnlyWritesTheLog) {
  TBoxWatcher Watcher([](QDialog* Box) { Box->reject(); });
  Deliver([] { throw EConvertError("\"\" is an invalid float"); });
  EXPECT_FALSE(App->Handling());

  App->Initialize();
  App->Terminate();
  Deliver([] { DividesByZero(2.0); });

  EXPECT_EQ(Watcher.Shown(), 0);
  EXPECT_FALSE(App->Silenced());
  EXPECT_FALSE(App->Handling());
  std::vector<std::string> Lines = Log();
  std::size_t At = ExpectReport(Lines, 0, "TApplication.HandleException \"\" is an invalid float");
  At = ExpectReport(Lines, At, "TApplication.HandleException Division by zero");
  EXPECT_EQ(At, Lines.size());
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}
