// SPDX-License-Identifier: MIT
// The program as it ships, with one thing more for the end-to-end test of a
// second failure: once an error box is up, a timer handler fails inside the
// box's own loop, as a repaint or any other handler run there could.
#include <QApplication>
#include <QTimer>

#include "Application.h"
#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "Process.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  fpu::InitFloatingPoint();
  ReadFormatSettings();
  TApplication App(argc, argv);

  Application->Initialize();
  Application->CreateForm(Form1);

  QTimer WatchForTheBox;
  QObject::connect(&WatchForTheBox, &QTimer::timeout, [&] {
    if (!QApplication::activeModalWidget()) return;
    WatchForTheBox.stop();
    QTimer::singleShot(300, [] {
      Application->DeliverMessage([] { throw EOverflow("Floating point overflow"); });
    });
  });
  WatchForTheBox.start(20);

  Application->Run();
  return 0;
}
