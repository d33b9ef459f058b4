// The failure reporting: the error box's text, look and answers, what each
// answer leaves behind, the failures that get no box, and the debug log.
//
// A test answers the box the way a user would, from a timer that waits for
// the modal box to come up.
#include <gtest/gtest.h>
#include <unwind.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application.h"
#include "DebugLog.h"
#include "ErrorBox.h"
#include "Exceptions.h"
#include "FloatingPoint.h"
#include "QtTestMain.h"

namespace {

int Argc = 1;
char Name[] = "test_FailureReporting";
char* Argv[] = {Name, nullptr};

const std::string Instructions =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

// ---------------------------------------------------------------------------
// Answering the box

using TAnswer = std::function<void(QDialog* Box)>;

// Watches for modal boxes while it lives and answers the first with Answer;
// any later box is counted and cancelled, so that a test never hangs on one.
class TBoxWatcher {
 public:
  explicit TBoxWatcher(TAnswer Answer) : Answer_(std::move(Answer)) {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Look(); });
    Timer_.start(5);
  }
  int Shown() const { return Shown_; }

 private:
  void Look() {
    auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible() || Box == Last_) return;
    Last_ = Box;
    if (++Shown_ == 1)
      Answer_(Box);
    else
      Box->reject();
  }

  TAnswer Answer_;
  QTimer Timer_;
  QPointer<QDialog> Last_;
  int Shown_ = 0;
};

QPushButton* Button(QDialog* Box, const char* Name) {
  return Box->findChild<QPushButton*>(QString::fromLatin1(Name));
}
QPlainTextEdit* TextOf(QDialog* Box) {
  return Box->findChild<QPlainTextEdit*>(QStringLiteral("Text"));
}
// The box's text as shown, line by line.
QString ShownText(QDialog* Box) {
  return TextOf(Box)->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Ways of answering, and the answer each gives.
struct TAnswerCase {
  const char* Name;
  TAnswer Act;
  int Answer;
};

const std::vector<TAnswerCase>& AnswerCases() {
  static const std::vector<TAnswerCase> Cases = {
      {"click OK", [](QDialog* B) { Button(B, "OK")->click(); }, IDOK},
      {"Enter (OK is the default)", [](QDialog* B) { QTest::keyClick(B, Qt::Key_Return); }, IDOK},
      {"Alt+O", [](QDialog* B) { QTest::keyClick(B->windowHandle(), Qt::Key_O, Qt::AltModifier); },
       IDOK},
      {"click Cancel", [](QDialog* B) { Button(B, "Cancel")->click(); }, IDCANCEL},
      {"Escape", [](QDialog* B) { QTest::keyClick(B, Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](QDialog* B) { B->close(); }, IDCANCEL},
      {"Tab to Cancel, Space",
       [](QDialog* B) {
         QTest::keyClick(B, Qt::Key_Tab);
         QTest::keyClick(B->focusWidget(), Qt::Key_Space);
       },
       IDCANCEL},
  };
  return Cases;
}

// ---------------------------------------------------------------------------
// The debug log

std::string ReadFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The log's lines, each checked for its CR LF end.
std::vector<std::string> LogLines(const std::string& FileName) {
  std::string All = ReadFile(FileName);
  std::vector<std::string> Lines;
  std::string::size_type Start = 0;
  for (std::string::size_type End; (End = All.find("\r\n", Start)) != std::string::npos;
       Start = End + 2)
    Lines.push_back(All.substr(Start, End - Start));
  EXPECT_EQ(Start, All.size()) << "the log does not end with CR LF";
  for (const std::string& Line : Lines)
    EXPECT_EQ(Line.find_first_of("\r\n"), std::string::npos) << "a lone line break in: " << Line;
  return Lines;
}

// The lines of one report: the heading, "  Stack trace:" and at least one
// address line; returns the index after it.
std::size_t ExpectReport(const std::vector<std::string>& Lines, std::size_t At,
                         const std::string& Heading) {
  auto IsAddressLine = [](const std::string& Line) {
    return Line.size() == 19 && Line.starts_with("  $") &&
           Line.find_first_not_of("0123456789ABCDEF", 3) == std::string::npos;
  };
  if (At + 2 >= Lines.size()) {
    ADD_FAILURE() << "no report \"" << Heading << "\" at line " << At;
    return Lines.size();
  }
  EXPECT_EQ(Lines[At], Heading);
  EXPECT_EQ(Lines[At + 1], "  Stack trace:");
  std::size_t I = At + 2;
  EXPECT_TRUE(IsAddressLine(Lines[I])) << Lines[I];
  while (I < Lines.size() && IsAddressLine(Lines[I])) ++I;
  return I;
}

class TempFolder {
 public:
  TempFolder() {
    char Template[] = "/tmp/failuresXXXXXX";
    Path_ = mkdtemp(Template);
  }
  ~TempFolder() { std::filesystem::remove_all(Path_); }
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

// ---------------------------------------------------------------------------
// The text and the box

TEST(ErrorBoxText, AddsAPeriodUnlessEmptyOrAlreadyThere) {
  struct {
    const char* Message;
    const char* FirstLine;
  } Cases[] = {
      {"Division by zero", "Division by zero."},
      {"\"abc\" is an invalid float", "\"abc\" is an invalid float."},
      {"\"\" is an invalid float", "\"\" is an invalid float."},
      {"Already ends.", "Already ends."},
      {"\"1.\" is an invalid float", "\"1.\" is an invalid float."},
      {"\"x\" is an invalid float...", "\"x\" is an invalid float..."},
      {"", ""},
      {"Ends in a space ", "Ends in a space ."},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ErrorBoxText(C.Message), C.FirstLine + Instructions) << C.Message;
}

class ErrorBox : public ::testing::Test {
 protected:
  void SetUp() override {
    App = std::make_unique<TApplication>(Argc, Argv);
    App->Initialize();
  }
  std::unique_ptr<TApplication> App;
};

TEST_F(ErrorBox, ShowsTheTextAsPlainLinesUnderTheCaptionWithTheErrorIconAndTwoButtons) {
  QString Title, Shown;
  bool ReadOnly = false, Modal = false, OkIsDefault = false, OkHasFocus = false,
       IconIsError = false;
  QStringList Buttons;
  TBoxWatcher Watcher([&](QDialog* Box) {
    Title = Box->windowTitle();
    Shown = ShownText(Box);
    ReadOnly = TextOf(Box)->isReadOnly();
    Modal = Box->isModal() && Box->windowModality() == Qt::ApplicationModal;
    QList<QPushButton*> All = Box->findChildren<QPushButton*>();
    std::sort(All.begin(), All.end(),
              [](QPushButton* A, QPushButton* B) { return A->x() < B->x(); });
    for (QPushButton* B : All) Buttons << B->text();
    OkIsDefault = Button(Box, "OK")->isDefault();
    OkHasFocus = Box->focusWidget() == Button(Box, "OK");
    const QLabel* Icon = Box->findChild<QLabel*>(QStringLiteral("Icon"));
    const int Size = Box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, Box);
    IconIsError =
        Icon &&
        Icon->pixmap().toImage() ==
            Box->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(Size, Size).toImage();
    Button(Box, "OK")->click();
  });
  EXPECT_EQ(
      App->MessageBox("Division by zero." + Instructions, "plot.old", MB_OKCANCEL + MB_ICONERROR),
      IDOK);
  EXPECT_EQ(Watcher.Shown(), 1);
  EXPECT_EQ(Title, "plot.old");
  EXPECT_EQ(Shown,
            "Division by zero.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.");
  EXPECT_TRUE(ReadOnly);
  EXPECT_TRUE(Modal);
  EXPECT_EQ(Buttons, QStringList({"&OK", "Cancel"}));
  EXPECT_TRUE(OkIsDefault);
  EXPECT_TRUE(OkHasFocus);
  EXPECT_TRUE(IconIsError);
}

TEST_F(ErrorBox, ShowsMarkupAsTheCharactersTyped) {
  for (const char* Markup : {"<b>x</b>", "<img src=x>", "&amp; <br> &lt;"}) {
    const QString FirstLine = QString("\"%1\" is an invalid float.").arg(Markup);
    QString Displayed;
    TBoxWatcher Watcher([&](QDialog* Box) {
      // What the box really shows, as the user selects it with the mouse
      // along the first line: rendered markup would give a bold x, an image
      // or "&" instead.
      QPlainTextEdit* Text = TextOf(Box);
      QWidget* Area = Text->viewport();
      const int Y = Text->fontMetrics().height() / 2;
      QTest::mousePress(Area, Qt::LeftButton, {}, QPoint(0, Y));
      QTest::mouseMove(Area, QPoint(Area->width() - 1, Y));
      QTest::mouseRelease(Area, Qt::LeftButton, {}, QPoint(Area->width() - 1, Y));
      Displayed = Text->textCursor().selectedText();
      Box->reject();
    });
    App->MessageBox(ErrorBoxText(FirstLine.toStdString()), "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_EQ(Displayed, FirstLine) << Markup;
  }
}

TEST_F(ErrorBox, StaysOnTheScreenWithItsButtonsWhateverTheFieldHeld) {
  struct {
    const char* Name;
    QString Field;
  } Cases[] = {
      {"one long word", QString(3000, u'x')},
      {"many words", QString("ab ").repeated(5000)},
      {"long words among short ones",
       QString("ab ") + QString(500, u'y') + " cd " + QString(900, u'z')},
  };
  for (const auto& C : Cases) {
    const QString FirstLine = "\"" + C.Field + "\" is an invalid float.";
    QSize Size, Screen;
    bool ButtonsShown = false;
    QString Displayed;
    TBoxWatcher Watcher([&](QDialog* Box) {
      Size = Box->frameGeometry().size();
      Screen = Box->screen()->availableGeometry().size();
      ButtonsShown = true;
      for (const char* Name : {"OK", "Cancel"}) {
        QPushButton* B = Button(Box, Name);
        ButtonsShown &= B->isVisible() && Box->rect().contains(B->geometry());
      }
      Displayed = ShownText(Box);
      Box->reject();
    });
    App->MessageBox(ErrorBoxText(FirstLine.toStdString()), "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_LE(Size.width(), Screen.width()) << C.Name;
    EXPECT_LE(Size.height(), Screen.height()) << C.Name;
    EXPECT_TRUE(ButtonsShown) << C.Name;
    // All of the text is there, only broken into more lines.
    EXPECT_EQ(QString(Displayed).remove(u'\n'),
              QString::fromStdString(ErrorBoxText(FirstLine.toStdString())).remove(u'\r'))
        << C.Name;
    EXPECT_TRUE(Displayed.endsWith(QString::fromStdString(Instructions).replace(u'\r', u'\n')))
        << C.Name;
  }
}

TEST_F(ErrorBox, BreaksARunTooWideForItsRoomBetweenCharactersAndKeepsThemWhole) {
  struct {
    const char* Name;
    QString Run;
  } Cases[] = {
      {"digits", QString(3000, u'7')},
      {"letters with accents", QString::fromUtf8("e\u0301\u0323").repeated(1500)},
      {"surrogate pairs", QString::fromUtf8("\U0001D400\U0001F600").repeated(1000)},
      {"words and a run", "ab cd " + QString(2000, u'x') + " ef"},
  };
  for (const auto& C : Cases) {
    const QString Message = QString::fromStdString(ErrorBoxText(C.Run.toStdString()));
    QString Displayed;
    int Room = 0, Shown = 0;
    qreal Widest = 0;
    TBoxWatcher Watcher([&](QDialog* Box) {
      Room = Box->screen()->availableGeometry().width() / 2;
      QPlainTextEdit* Text = TextOf(Box);
      Shown = Text->viewport()->width();
      QAbstractTextDocumentLayout* Layout = Text->document()->documentLayout();
      for (QTextBlock B = Text->document()->firstBlock(); B.isValid(); B = B.next()) {
        Layout->blockBoundingRect(B);  // lays the line out
        Widest = std::max(Widest, B.layout()->lineAt(0).naturalTextWidth());
      }
      Displayed = ShownText(Box);
      Box->reject();
    });
    App->MessageBox(Message.toStdString(), "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_LE(Shown, Room) << C.Name;
    EXPECT_LE(Widest, Shown) << C.Name;  // no line is cut
    // The lines joined give back the text; each break added falls between
    // two characters as the user sees them.
    const QString Own = QString(Message).replace(u'\r', u'\n');
    QTextBoundaryFinder Characters(QTextBoundaryFinder::Grapheme, Own);
    qsizetype I = 0, Breaks = 0;
    for (const QChar Ch : Displayed) {
      if (I < Own.size() && Ch == Own[I]) {
        ++I;
      } else {
        ASSERT_EQ(Ch, u'\n') << C.Name << " at " << I;
        ++Breaks;
        Characters.setPosition(I);
        EXPECT_TRUE(Characters.isAtBoundary()) << C.Name << " at " << I;
      }
    }
    EXPECT_EQ(I, Own.size()) << C.Name;
    EXPECT_GT(Breaks, 0) << C.Name;
  }
}

TEST_F(ErrorBox, AnswersOneForOkAndTwoForEverythingElse) {
  for (const TAnswerCase& C : AnswerCases()) {
    TBoxWatcher Watcher(C.Act);
    EXPECT_EQ(
        App->MessageBox("Division by zero." + Instructions, "lines", MB_OKCANCEL + MB_ICONERROR),
        C.Answer)
        << C.Name;
    EXPECT_EQ(Watcher.Shown(), 1) << C.Name;
  }
}

// ---------------------------------------------------------------------------
// Handling a failure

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

[[gnu::noipa]] long double DividesByZero(long double A) { return fpu::Div(A, 0.0L); }

TEST_F(HandleException, OkGoesOnWithNothingElseChangedAndTheUnitClean) {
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
  Deliver([] { DividesByZero(1.0L); });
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
  EXPECT_EQ(fpu::StatusWord() & fpu::FaultBits, 0);
  EXPECT_EQ(fpu::ControlWord(), fpu::DefaultControlWord);
  EXPECT_EQ(fpu::Div(1.0L, 4.0L), 0.25L);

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
    Deliver([] { fpu::RoundToInt64(1e19L); });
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
  Deliver([] { DividesByZero(2.0L); });

  EXPECT_EQ(Watcher.Shown(), 0);
  EXPECT_FALSE(App->Silenced());
  EXPECT_FALSE(App->Handling());
  std::vector<std::string> Lines = Log();
  std::size_t At = ExpectReport(Lines, 0, "TApplication.HandleException \"\" is an invalid float");
  At = ExpectReport(Lines, At, "TApplication.HandleException Division by zero");
  EXPECT_EQ(At, Lines.size());
}

// ---------------------------------------------------------------------------
// The stack trace

void* RoutineOf(void* ReturnAddress) {
  return _Unwind_FindEnclosingFunction(static_cast<char*>(ReturnAddress) - 1);
}

// Kept in one piece, so that the routine's start tells whether an address
// lies in it.
[[gnu::noipa, gnu::optimize("no-reorder-blocks-and-partition")]] void ConvertFails() {
  throw EConvertError("\"abc\" is an invalid float");
}
[[gnu::noipa, gnu::optimize("no-reorder-blocks-and-partition")]] long double Overflows(
    long double A) {
  return fpu::Mul(A, A);
}

TEST(StackTrace, BeginsWhereTheFailureArose) {
  struct {
    const char* Name;
    std::function<void()> Raise;
    void* Routine;
  } Cases[] = {
      {"raised by our code", [] { ConvertFails(); }, reinterpret_cast<void*>(&ConvertFails)},
      {"a fault of the checked arithmetic", [] { Overflows(1e4000L); },
       reinterpret_cast<void*>(&Overflows)},
  };
  for (const auto& C : Cases) {
    try {
      C.Raise();
      ADD_FAILURE() << C.Name << ": nothing raised";
    } catch (const Exception& E) {
      ASSERT_GE(E.Addresses().size(), 2u) << C.Name;
      EXPECT_EQ(RoutineOf(E.Addresses()[0]), C.Routine) << C.Name;
    }
  }
}

// ---------------------------------------------------------------------------
// The debug log

TEST(DebugLogFileName, TheLastArgumentElseTheVariableNamedAfterTheProgramFile) {
  const std::string Here = std::filesystem::current_path().string();
  struct {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* ProgramFile;
    std::map<std::string, std::string> Environment;
    std::string FileName;
  } Cases[] = {
      {"argument", {"lines", "--debug-log=/tmp/a.log"}, "/usr/bin/lines", {}, "/tmp/a.log"},
      {"the last argument",
       {"lines", "--debug-log=/tmp/a.log", "-style=fusion", "--debug-log=/tmp/b.log"},
       "/usr/bin/lines",
       {},
       "/tmp/b.log"},
      {"argument before the variable",
       {"lines", "--debug-log=/tmp/a.log"},
       "/usr/bin/lines",
       {{"lines_debuglog", "/tmp/e.log"}},
       "/tmp/a.log"},
      {"variable", {"lines"}, "/usr/bin/lines", {{"lines_debuglog", "/tmp/e.log"}}, "/tmp/e.log"},
      {"variable without the last extension",
       {"plot.old.exe"},
       "/home/u/plot.old.exe",
       {{"plot.old_debuglog", "/tmp/p.log"}, {"plot.old.exe_debuglog", "/tmp/x.log"}},
       "/tmp/p.log"},
      {"another program's variable",
       {"lines"},
       "/usr/bin/lines",
       {{"plot_debuglog", "/tmp/e.log"}},
       ""},
      {"made a full path",
       {"lines", "--debug-log=sub/../l.log"},
       "/usr/bin/lines",
       {},
       Here + "/l.log"},
      {"relative variable",
       {"lines"},
       "/usr/bin/lines",
       {{"lines_debuglog", "e.log"}},
       Here + "/e.log"},
      {"the program's own name is no argument",
       {"--debug-log=/tmp/a.log"},
       "/usr/bin/lines",
       {},
       ""},
      {"not quite the option",
       {"lines", "--debug-log", "-debug-log=/tmp/a.log"},
       "/usr/bin/lines",
       {},
       ""},
      {"nothing", {"lines"}, "/usr/bin/lines", {}, ""},
  };
  for (const auto& C : Cases) {
    auto GetEnvironment = [&](const char* Variable) -> const char* {
      auto Found = C.Environment.find(Variable);
      return Found == C.Environment.end() ? nullptr : Found->second.c_str();
    };
    EXPECT_EQ(DebugLogFileName(C.Arguments, C.ProgramFile, GetEnvironment), C.FileName) << C.Name;
  }
}

TEST(DebugLog, AppendsCrLfLinesToAnExistingFileOrCreatesIt) {
  TempFolder Folder;
  {
    std::ofstream Existing(Folder / "old.log", std::ios::binary);
    Existing << "earlier\r\n";
  }
  std::vector<void*> Addresses = {reinterpret_cast<void*>(0x1234abcdULL),
                                  reinterpret_cast<void*>(0x7f00deadbeef0001ULL)};
  const std::string Written =
      "TApplication.HandleException x\r\n  Stack trace:\r\n  $000000001234ABCD\r\n"
      "  $7F00DEADBEEF0001\r\n";
  for (const char* File : {"old.log", "new.log"}) {
    ASSERT_TRUE(OpenDebugLog(Folder / File)) << File;
    DebugLn("TApplication.HandleException x");
    DebugStackTrace(Addresses);
    CloseDebugLog();
  }
  EXPECT_EQ(ReadFile(Folder / "old.log"), "earlier\r\n" + Written);
  EXPECT_EQ(ReadFile(Folder / "new.log"), Written);
}

TEST(DebugLog, IsAbsentWhenTheFolderIsMissingOrTheFileCannotBeOpened) {
  TempFolder Folder;
  std::filesystem::create_directory(Folder / "a-folder");
  for (const std::string& File :
       {Folder / "missing/debug.log", Folder / "a-folder", std::string()}) {
    EXPECT_FALSE(OpenDebugLog(File)) << File;
    EXPECT_FALSE(DebugLogIsOpen()) << File;
    DebugLn("dropped");  // without a log, lines are dropped
  }
  EXPECT_FALSE(std::filesystem::exists(Folder / "missing"));
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}
