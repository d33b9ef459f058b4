// SPDX-License-Identifier: MIT
// The main window as a screen reader meets it: the window itself, the
// drawing that says which lines it shows, and the results that reach the
// reader after a command while the focus stays on "Enter". (The change
// events that tell the reader are seen over the accessibility bus, in the
// end-to-end test.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <memory>
#include <string>
#include <vector>

#include "Announcement.h"
#include "AnnouncementShowings.h"
#include "Application.h"
#include "Controls.h"
#include "MainWindowTest.h"
#include "NumberText.h"
#include "QtTestMain.h"
#include "Unit1.h"

namespace {

const std::string Angle = "Угол между прямыми(рад): 0.32175055439664";
const std::string Crossing = "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)";

class ScreenReader : public TMainWindowTest {
 protected:
  static QString Text(QObject* Object, QAccessible::Text What) {
    QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Object);
    return A ? A->text(What) : QString("(none)");
  }
  static std::string Description(QObject* Object) {
    return Text(Object, QAccessible::Description).toStdString();
  }
};

TEST_F(ScreenReader, TheWindowIsAWindowNamedForm1) {
  QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Form.get());
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->role(), QAccessible::Window);
  EXPECT_EQ(A->text(QAccessible::Name), "Form1");
  // Its controls are its children, as before, and after them the
  // notification that speaks the results, hidden until a command ends.
  ASSERT_EQ(A->childCount(), 13);
  QAccessibleInterface* Results = A->child(12);
  EXPECT_EQ(Results->object(), F().Results);
  EXPECT_EQ(Results->role(), QAccessible::Notification);
  EXPECT_TRUE(Results->state().invisible);
}

TEST_F(ScreenReader, TheFieldsSayWhatTheyHold) {
  struct {
    TEdit* Field;
    const char *Name, *Description;
  } Fields[] = {
      {F().Edit1, "m", "Угловой коэффициент m первой прямой y = m·x + k"},
      {F().Edit2, "k", "Свободный член k первой прямой y = m·x + k"},
      {F().Edit3, "p", "Угловой коэффициент p второй прямой y = p·x + q"},
      {F().Edit4, "q", "Свободный член q второй прямой y = p·x + q"},
  };
  for (const auto& C : Fields) {
    EXPECT_EQ(Text(C.Field, QAccessible::Name).toStdString(), C.Name);
    EXPECT_EQ(Description(C.Field), C.Description) << C.Name;
  }
}

TEST_F(ScreenReader, TheDrawingIsAPictureThatSaysWhichLinesItShows) {
  QAccessibleInterface* A = QAccessible::queryAccessibleInterface(F().PaintBox1);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->role(), QAccessible::Graphic);
  EXPECT_EQ(A->text(QAccessible::Name), "Чертёж");
  EXPECT_EQ(Description(F().PaintBox1), "Прямые ещё не нарисованы");

  struct {
    const char *M, *K, *P, *Q;
    const char* Lines;
  } Cases[] = {
      {"2", "1", "1", "3", "зелёная прямая y = 2x + 1, красная прямая y = x + 3"},
      {"-1", "-3", "0", "0", "зелёная прямая y = -x - 3, красная прямая y = 0"},
      {"0.5", "0", "-2.5", "1e15", "зелёная прямая y = 0.5x, красная прямая y = -2.5x + 1E15"},
      {"-0", "-0", "1e-7", "-0.25", "зелёная прямая y = 0, красная прямая y = 1E-7x - 0.25"},
      {"0", "7", "1", "-1", "зелёная прямая y = 7, красная прямая y = x - 1"},
  };
  for (const auto& C : Cases) {
    TForm1 Fresh;
    TypeAndEnter(Fresh, C.M, C.K, C.P, C.Q);
    EXPECT_EQ(Description(Fresh.PaintBox1), C.Lines) << C.M << " " << C.K;
  }

  // The numbers as the window writes them, under a comma setting too.
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  TForm1 Comma;
  TypeAndEnter(Comma, "0,5", "1,5", "2", "0");
  EXPECT_EQ(Description(Comma.PaintBox1), "зелёная прямая y = 0,5x + 1,5, красная прямая y = 2x");
}

TEST_F(ScreenReader, TheDrawingSaysWhatTheCommandsLeftInIt) {
  // Lines stay from one command to the next.
  Enter("2", "1", "1", "3");
  Enter("0", "5", "0", "6");
  EXPECT_EQ(Description(F().PaintBox1),
            "зелёная прямая y = 5, красная прямая y = 6; прямые прежних команд остаются");

  struct {
    const char* Name;
    const char *M, *K, *P, *Q;
    const char* Lines;
  } Failing[] = {
      {"no line drawn", "abc", "1", "1", "1", "Прямые ещё не нарисованы"},
      {"the crossing fails", "1e-300", "0", "0", "1e10",
       "зелёная прямая y = 1E-300x, красная прямая y = 10000000000"},
  };
  for (const auto& C : Failing) {
    TForm1 Fresh;
    Failures.clear();
    TypeAndEnter(Fresh, C.M, C.K, C.P, C.Q);
    EXPECT_EQ(Failures.size(), 1u) << C.Name;
    EXPECT_EQ(Description(Fresh.PaintBox1), C.Lines) << C.Name;
  }
}

TEST_F(ScreenReader, TheResultsReachTheReaderThroughTheButtonAndTheLabels) {
  EXPECT_EQ(Description(F().Button1), "");
  Enter("2", "1", "1", "3");
  ASSERT_EQ(QApplication::focusWidget(), F().Button1);
  EXPECT_EQ(Description(F().Button1), Angle + "\n" + Crossing);
  EXPECT_EQ(Text(F().Label5, QAccessible::Name).toStdString(), Angle);
  EXPECT_EQ(Text(F().Label6, QAccessible::Name).toStdString(), Crossing);

  // Parallel lines: the button says what the labels show.
  Enter("1", "0", "1", "5");
  EXPECT_EQ(Description(F().Button1), "Угол между прямыми(рад): 0\nПрямые параллельны");
}

// After a failure the focus comes back from the error box to "Enter", and a
// reader speaks its description: it must not pass the results shown off as
// the failed command's. It gives the last successful command's results as
// such, or says there are none yet, even where the failure came after the
// angle was written; the next command that ends says its own.
TEST_F(ScreenReader, AfterAFailureTheButtonSaysTheResultsAreTheLastSuccessfulCommands) {
  const std::string Failed = "Команда не выполнена; ";
  const std::string None = Failed + "результатов ещё нет";
  const std::string Earlier = Failed + "результаты последней успешной команды:\n";
  const std::string Parallel = "Угол между прямыми(рад): 0\nПрямые параллельны";
  struct {
    const char *M, *K, *P, *Q;
    std::string Said;
  } Commands[] = {
      {"abc", "1", "1", "1", None},
      // The angle written, the crossing point overflowing.
      {"1e-300", "0", "0", "1e10", None},
      {"2", "1", "1", "3", Angle + "\n" + Crossing},
      {"1e400", "1", "1", "1", Earlier + Angle + "\n" + Crossing},
      {"1e-300", "0", "0", "1e10", Earlier + Angle + "\n" + Crossing},
      {"1", "0", "1", "5", Parallel},
      {"", "", "", "", Earlier + Parallel},
  };
  size_t Expected = 0;
  for (const auto& C : Commands) {
    Enter(C.M, C.K, C.P, C.Q);
    Expected += C.Said.rfind(Failed, 0) == 0;
    EXPECT_EQ(Failures.size(), Expected) << C.M;
    EXPECT_EQ(Description(F().Button1), C.Said) << C.M;
  }
  // The overflow left the angle of its own in the label.
  EXPECT_NE(F().Label5->Caption(), Angle);
}

// What the notification tells a reader: it turns up once, with both results
// as its name, at the end of each command that ends; not for one that fails.
// (That a reader hears of its turning up is seen over the accessibility bus,
// in the end-to-end tests.)
TEST_F(ScreenReader, TheEndOfACommandAnnouncesBothResultsOnce) {
  struct {
    const char *M, *K, *P, *Q;
    std::vector<std::string> Heard;
  } Commands[] = {
      {"2", "1", "1", "3", {Angle + "\n" + Crossing}},
      // The same results again are heard again.
      {"2", "1", "1", "3", {Angle + "\n" + Crossing}},
      {"1", "0", "1", "5", {"Угол между прямыми(рад): 0\nПрямые параллельны"}},
      // Failures, before any result and after the angle: the error box
      // speaks for them.
      {"abc", "1", "1", "1", {}},
      {"1e-300", "0", "0", "1e10", {}},
  };
  for (const auto& C : Commands) {
    TShowings Shown(F().Results);
    Enter(C.M, C.K, C.P, C.Q);
    EXPECT_EQ(Shown.Names, C.Heard) << C.M;
    EXPECT_EQ(QApplication::focusWidget(), F().Button1);
  }
  EXPECT_EQ(Failures.size(), 2u);
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }
