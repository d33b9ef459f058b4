// SPDX-License-Identifier: MIT
// What a key costs in a focused field holding a long text: the processor
// time of one typed character at the end of the text with its repaint
// (median of five), of the idle window for two seconds, its caret
// blinking (in per cent of a core), and of the other keys with their
// repaints (the worst of their medians of five; they come in pairs that
// undo each other: Backspace and the character again, Left and Right,
// Ctrl+Left and End, Shift+Home and End, Ctrl+A with a character and
// Ctrl+Z, which selects all again, and End); then the processor time to catch up
// with N characters typed one after the other into an empty field, all
// queued at once as a fast typist's keys are (N is the first argument,
// 100,000 unless given). Processor time, not the clock, so that the load
// of a shared machine moves the figures less. Run it through
// hostile_input.sh for a real X server.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Controls.h"
#include "MainWindow.h"

namespace {

double ProcessorSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

void Type(QWidget* Field, char16_t Character, bool Posted) {
  const QString Text(1, QChar(Character));
  const auto Key = Qt::Key(Character);
  if (Posted) {
    QCoreApplication::postEvent(Field, new QKeyEvent(QEvent::KeyPress, Key, {}, Text));
    QCoreApplication::postEvent(Field, new QKeyEvent(QEvent::KeyRelease, Key, {}, Text));
    return;
  }
  QKeyEvent Press(QEvent::KeyPress, Key, {}, Text), Release(QEvent::KeyRelease, Key, {}, Text);
  QApplication::sendEvent(Field, &Press);
  QApplication::sendEvent(Field, &Release);
}

void Press(QWidget* Field, Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
  QKeyEvent Press(QEvent::KeyPress, Key, Modifiers), Release(QEvent::KeyRelease, Key, Modifiers);
  QApplication::sendEvent(Field, &Press);
  QApplication::sendEvent(Field, &Release);
}

// The processor time of Keys with the repaint, in milliseconds.
template <typename TKeys>
double Cost(QWidget* Field, TKeys Keys) {
  const double Start = ProcessorSeconds();
  Keys();
  QApplication::processEvents();
  Field->repaint();
  return 1e3 * (ProcessorSeconds() - Start);
}

void Idle(int Milliseconds) {
  QEventLoop Loop;
  QTimer::singleShot(Milliseconds, &Loop, &QEventLoop::quit);
  Loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const int Typed = argc > 1 ? std::atoi(argv[1]) : 100000;
  const auto App = ShowMainWindow(argc, argv);
  Form1->activateWindow();
  QApplication::processEvents();
  TEdit* Field = Form1->Edit1;

  const struct {
    const char* Name;
    QString Text;
  } Cases[] = {
      {"10,000 digits", QString(10000, u'7')},
      {"100,000 digits", QString(100000, u'7')},
      {"1,000,000 digits", QString(1000000, u'7')},
      {"10 MB of digits", QString(10 << 20, u'7')},
      {"a digit with 1,000,000 combining marks", u'1' + QString(1000000, QChar(0x0301))},
  };
  std::printf("%-40s %10s %8s %14s\n", "focused field holding", "key ms", "idle %",
              "other keys ms");
  for (const auto& C : Cases) {
    Field->setText(C.Text);
    Field->setFocus(Qt::MouseFocusReason);
    Field->setCursorPosition(int(C.Text.size()));
    Field->repaint();
    QApplication::processEvents();
    std::vector<double> Key;
    for (int I = 0; I < 5; ++I) {
      const double Start = ProcessorSeconds();
      Type(Field, u'7', false);
      Field->repaint();
      Key.push_back(1e3 * (ProcessorSeconds() - Start));
    }
    std::sort(Key.begin(), Key.end());
    Idle(500);
    const double Start = ProcessorSeconds();
    Idle(2000);
    const double Busy = 100 * (ProcessorSeconds() - Start) / 2;
    // Each key's median over five rounds, and the worst of those.
    std::vector<std::vector<double>> Rounds;
    for (int Round = 0; Round < 5; ++Round)
      Rounds.push_back({
          Cost(Field, [Field] { Press(Field, Qt::Key_Backspace); }),
          Cost(Field, [Field] { Type(Field, u'7', false); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_Left); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_Right); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_Left, Qt::ControlModifier); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_End); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_Home, Qt::ShiftModifier); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_End); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_A, Qt::ControlModifier); }),
          Cost(Field, [Field] { Type(Field, u'7', false); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_Z, Qt::ControlModifier); }),
          Cost(Field, [Field] { Press(Field, Qt::Key_End); }),
      });
    double Other = 0;
    for (std::size_t Pressed = 0; Pressed < Rounds[0].size(); ++Pressed) {
      std::vector<double> Costs;
      for (const auto& Round : Rounds) Costs.push_back(Round[Pressed]);
      std::sort(Costs.begin(), Costs.end());
      Other = std::max(Other, Costs[Costs.size() / 2]);
    }
    std::printf("%-40s %10.1f %8.1f %14.1f\n", C.Name, Key[Key.size() / 2], Busy, Other);
    std::fflush(stdout);
  }

  Field->setText(QString());
  QApplication::processEvents();
  const double Start = ProcessorSeconds();
  for (int I = 0; I < Typed; ++I) Type(Field, u'0' + char16_t(I % 10), true);
  QApplication::processEvents();
  Field->repaint();
  std::printf("%d characters typed: %.1f s of processor time, %s\n", Typed,
              ProcessorSeconds() - Start,
              Field->text().size() == Typed ? "all in the field" : "some lost");
  return 0;
}
