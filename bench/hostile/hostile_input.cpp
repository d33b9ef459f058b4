// SPDX-License-Identifier: MIT
// How long the program takes with hostile field texts: the time to put the
// text into the field and show it, from the click on "Enter" until the
// error box is painted on the screen, and from the click until the command
// is back in the window after OK. Each case runs five times; the figures are
// the medians, in milliseconds. Run it through hostile_input.sh for a real
// X server, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "FloatingPoint.h"
#include "MainWindow.h"
#include "NumberText.h"
#include "Unit1.h"

namespace {

struct Case {
  const char* Name;
  int Field;  // 0 to 3: the field that holds the hostile text; the others hold numbers
  QString Text;
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const auto App = ShowMainWindow(argc, argv);
  QApplication::processEvents();

  const int Mega = 1 << 20;
  QString Markup;
  while (Markup.size() < Mega) Markup += QStringLiteral("<b>1</b>&amp;<img src=x>");
  QString Controls;
  for (int I = 0; I < Mega; ++I) Controls += QChar(1 + I % 31);
  QString NotUtf8 = QString::fromUtf8(std::string(Mega, '\xff'));
  const std::vector<Case> Cases = {
      {"1 MB of digits in m", 0, QString(Mega, u'7')},
      {"1 MB of digits in q", 3, QString(Mega, u'7')},
      {"1 MB of blanks around a number in m (no box)", 0,
       QString(Mega / 2, u' ') + u'2' + QString(Mega / 2, u' ')},
      {"1 MB of markup in m", 0, Markup},
      {"1 MB of control characters in m", 0, Controls},
      {"1 MB of bytes that are not UTF-8 in m", 0, NotUtf8},
  };
  TEdit* Fields[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4};

  std::printf("%-46s %10s %10s %10s\n", "case", "field", "box shown", "answered");
  for (const Case& C : Cases) {
    std::vector<double> Field, Shown, Back;
    for (int Run = 0; Run < 5; ++Run) {
      const char* Numbers[] = {"2", "1", "1", "3"};
      QElapsedTimer Clock;
      Clock.start();
      for (int I = 0; I < 4; ++I) Fields[I]->setText(I == C.Field ? C.Text : QString(Numbers[I]));
      Fields[C.Field]->repaint();
      Field.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e6);

      double BoxAt = -1;
      QTimer Watch;
      Watch.setInterval(0);
      QObject::connect(&Watch, &QTimer::timeout, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible() || BoxAt >= 0) return;
        Modal->repaint();
        BoxAt = static_cast<double>(Clock.nsecsElapsed()) / 1e6;
        if (auto* Ok = Modal->findChild<QPushButton*>("OK")) Ok->click();
      });
      Watch.start();
      Clock.restart();
      Form1->Button1->click();
      Form1->repaint();
      Back.push_back(static_cast<double>(Clock.nsecsElapsed()) / 1e6);
      Watch.stop();
      Shown.push_back(BoxAt);
    }
    const double S = Median(Shown);
    std::printf("%-46s %10.1f %10s %10.1f\n", C.Name, Median(Field),
                S < 0 ? "no box" : QByteArray::number(S, 'f', 1).constData(), Median(Back));
    std::fflush(stdout);
  }
  return 0;
}
