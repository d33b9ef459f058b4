// SPDX-License-Identifier: MIT
// How the window answers while a field holding a hostile text has the
// focus: the time to put the text into the field and show it, the processor
// time the idle window takes (its caret blinking), and how long a key, a Tab
// and a close request wait for their answer on the screen. The requests come
// from another thread at moments that drift across the caret's blinking;
// the figures are the median and the worst of five, in milliseconds. A
// request unanswered after 30 seconds ends the run ("none"). Run it through
// hostile_input.sh for a real X server.
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "FloatingPoint.h"
#include "MainWindow.h"
#include "NumberText.h"
#include "Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessorSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) / 1e9;
}

double Milliseconds(Clock::duration D) {
  return std::chrono::duration<double, std::milli>(D).count();
}

// Swallows the close requests to the window, which stays.
class TCloseCatcher : public QObject {
 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    return Event->type() == QEvent::Close || QObject::eventFilter(Watched, Event);
  }
};

// Posts Post from this thread and waits until the GUI thread has run Answer
// after it; the time between, or -1 when no answer came within 30 seconds.
double Request(QObject* Receiver, const std::function<void()>& Post,
               const std::function<void()>& Answer) {
  std::atomic<bool> Answered{false};
  const Clock::time_point Start = Clock::now();
  Clock::time_point End;
  Post();
  QMetaObject::invokeMethod(
      Receiver,
      [&] {
        Answer();
        End = Clock::now();
        Answered = true;
      },
      Qt::QueuedConnection);
  while (!Answered) {
    if (Clock::now() - Start > std::chrono::seconds(30)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Milliseconds(End - Start);
}

void PostKey(QObject* Receiver, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QCoreApplication::postEvent(Receiver, new QKeyEvent(QEvent::KeyPress, Key, Modifiers));
  QCoreApplication::postEvent(Receiver, new QKeyEvent(QEvent::KeyRelease, Key, Modifiers));
}

struct TFigures {
  std::vector<double> Key, Tab, Close;
};

QString Figure(std::vector<double> V) {
  if (V.empty()) return QStringLiteral("-");
  std::sort(V.begin(), V.end());
  if (V.front() < 0) return QStringLiteral("no answer");
  const bool Lost = V.back() < 0;
  return QStringLiteral("%1 / %2")
      .arg(V[V.size() / 2], 0, 'f', 1)
      .arg(Lost ? QStringLiteral("none") : QString::number(V.back(), 'f', 1));
}

void PrintRow(const char* Name, double Paste, double Idle, const TFigures& F) {
  std::printf("%-40s %9.0f %7.1f %16s %16s %16s\n", Name, Paste, Idle, qPrintable(Figure(F.Key)),
              qPrintable(Figure(F.Tab)), qPrintable(Figure(F.Close)));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const auto App = ShowMainWindow(argc, argv);
  Form1->activateWindow();
  QApplication::processEvents();
  TCloseCatcher Catcher;
  Form1->installEventFilter(&Catcher);

  const int Mega = 1 << 20;
  struct {
    const char* Name;
    QString Text;
  } Cases[] = {
      {"1 MB of digits", QString(Mega, u'7')},
      {"one letter with 4,096 combining marks", u'e' + QString(4096, QChar(0x0301))},
      {"one letter with 65,535 combining marks", u'e' + QString(65535, QChar(0x0301))},
      {"one letter with 1,048,576 combining marks", u'e' + QString(Mega, QChar(0x0301))},
  };

  std::printf("%-40s %9s %7s %16s %16s %16s\n", "focused field holding", "paste ms", "idle %",
              "key ms", "Tab ms", "close ms");
  TEdit* Field = Form1->Edit1;
  for (const auto& C : Cases) {
    Field->setText(QString());
    Field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    // As pasted: the text replaces the selection.
    std::atomic<bool> Pasted{false};
    std::thread Watchdog([&] {
      for (int Waited = 0; !Pasted; ++Waited) {
        if (Waited == 30000) {
          std::printf("%-40s %9s\n", C.Name, "none");
          std::fflush(stdout);
          std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    QElapsedTimer Pasting;
    Pasting.start();
    Field->insert(C.Text);
    Field->repaint();
    const double Paste = double(Pasting.nsecsElapsed()) / 1e6;
    Pasted = true;
    Watchdog.join();

    // Idle, the focus in the field, for three seconds after the first.
    QEventLoop Loop;
    double Idle = 0;
    std::thread Idler([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double Cpu = ProcessorSeconds();
      const Clock::time_point Start = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(3));
      Idle = 100 * (ProcessorSeconds() - Cpu) / (Milliseconds(Clock::now() - Start) / 1e3);
      QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    Loop.exec();
    Idler.join();

    TFigures F;
    std::thread Requester([&] {
      const auto Done = [&](const std::vector<double>& V) {
        if (!V.empty() && V.back() < 0) {
          PrintRow(C.Name, Paste, Idle, F);
          std::_Exit(1);
        }
      };
      for (int Run = 0; Run < 5; ++Run) {
        // Moments that drift across the caret's blinking.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 170 * Run));
        F.Key.push_back(Request(
            Field, [&] { PostKey(Field, Run % 2 ? Qt::Key_Right : Qt::Key_Left); },
            [&] { Field->repaint(); }));
        Done(F.Key);
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 170 * Run));
        F.Tab.push_back(Request(
            Field, [&] { PostKey(Field, Qt::Key_Tab); }, [&] { Form1->repaint(); }));
        Done(F.Tab);
        // Back into the field, not timed.
        Request(
            Field, [&] { PostKey(Form1->Edit2, Qt::Key_Backtab, Qt::ShiftModifier); }, [] {});
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 170 * Run));
        F.Close.push_back(Request(
            Form1, [&] { QCoreApplication::postEvent(Form1, new QCloseEvent); }, [] {}));
        Done(F.Close);
      }
      QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    Loop.exec();
    Requester.join();
    PrintRow(C.Name, Paste, Idle, F);
  }
  return 0;
}
