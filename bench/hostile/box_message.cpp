// SPDX-License-Identifier: MIT
// How long the error box takes to come up with a huge message: the message
// as the failure reporting makes it for a field holding the text, from the
// call until the box is shown and painted, and until the box's loop is idle
// again. Five runs each; the figures are medians in milliseconds. Run it
// through hostile_input.sh for a real X server, or with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Application.h"
#include "ErrorBox.h"

namespace {

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  TApplication App(argc, argv);
  App.Initialize();
  const struct {
    const char* Name;
    QString Field;
  } Cases[] = {
      {"10 MB of digits", QString(10 << 20, u'7')},
      {"a digit with 1,000,000 combining marks", u'1' + QString(1000000, QChar(0x0301))},
      {"1,000 letters with 1,000 marks each", (u'e' + QString(1000, QChar(0x0301))).repeated(1000)},
  };
  std::printf("%-42s %10s %10s\n", "the field held", "shown ms", "idle ms");
  for (const auto& C : Cases) {
    const std::string Text =
        ErrorBoxText(("\"" + C.Field + "\" is an invalid float").toStdString());
    std::vector<double> Shown, Idle;
    for (int Run = 0; Run < 5; ++Run) {
      QElapsedTimer Clock;
      Clock.start();
      QDialog* Up = nullptr;
      QTimer Look;
      QObject::connect(&Look, &QTimer::timeout, [&] {
        auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Box || !Box->isVisible()) return;
        if (!Up) {
          Up = Box;
          Box->repaint();
          Shown.push_back(double(Clock.nsecsElapsed()) / 1e6);
          // Zero timers run once the loop has nothing else to do.
          QTimer::singleShot(0, Box, [&, Box] {
            Idle.push_back(double(Clock.nsecsElapsed()) / 1e6);
            Box->reject();
          });
        }
      });
      Look.start(0);
      App.MessageBox(Text, "lines", MB_OKCANCEL + MB_ICONERROR);
    }
    std::printf("%-42s %10.0f %10.0f\n", C.Name, Median(Shown), Median(Idle));
    std::fflush(stdout);
  }
  return 0;
}
