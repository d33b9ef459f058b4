// SPDX-License-Identifier: MIT
// The program as it ships, with one thing more for the end-to-end test of a
// second failure: once an error box is up, a timer handler fails inside the
// box's own loop, as a repaint or any other handler run there could. The
// watch starts with the application itself, before the main window exists.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "Application.h"
#include "Exceptions.h"

namespace {

void WatchForTheBox() {
  auto* Watch = new QTimer(qApp);
  QObject::connect(Watch, &QTimer::timeout, [Watch] {
    if (!QApplication::activeModalWidget()) return;
    Watch->stop();
    QTimer::singleShot(300, [] {
      Application->DeliverMessage([] { throw EOverflow("Floating point overflow"); });
    });
  });
  Watch->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheBox)
