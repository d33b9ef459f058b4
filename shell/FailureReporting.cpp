// SPDX-License-Identifier: MIT
// The application's failure reporting: what happens to a failure that
// escaped an event handler and was caught at delivery.
//
// HandleException writes the failure to the debug log, shows it in the error
// box and acts on the answer. OK goes on: delivery finishes as if the handler
// had returned, leaving everything as the failed command left it. Cancel, or
// anything else than OK, silences all further reporting and ends the program
// through its normal shutdown. A failure that arrives while the box is up
// (from a handler run by the box's own loop) ends the program without a
// second box.
//
// Ending never unwinds a failure through Qt's frames and never destroys a
// widget while it is still on the call stack: it tells the application to end
// and stops every running event loop, the box's included, and then returns,
// so that the stacks unwind normally, Run returns and the application object
// destroys the forms on the way out of main.
#include <QApplication>
#include <QObject>
#include <QWidget>
#include <exception>
#include <string>
#include <vector>

#include "Application.h"
#include "DebugLog.h"
#include "ErrorBox.h"
#include "Exceptions.h"

namespace {

struct TFailure {
  std::string Message;
  std::vector<void*> Addresses;
};

// The failure being caught. Only our failure objects know where they arose;
// for anything else the trace starts at Catcher, where it was caught.
TFailure CurrentFailure(void* Catcher) {
  TFailure Failure;
  std::exception_ptr Current = std::current_exception();
  if (!Current) return Failure;
  try {
    std::rethrow_exception(Current);
  } catch (const Exception& E) {
    Failure.Message = E.Message();
    Failure.Addresses = E.Addresses();
    return Failure;
  } catch (const std::exception& E) {
    Failure.Message = E.what();
  } catch (...) {
  }
  if (DebugLogIsOpen()) Failure.Addresses = StackTraceFrom(Catcher);
  return Failure;
}

// Raised for as long as the box is up, whichever way it goes down.
class TIdleLockGuard {
 public:
  explicit TIdleLockGuard(int& Lock) : Lock_(Lock) { ++Lock_; }
  ~TIdleLockGuard() { --Lock_; }
  TIdleLockGuard(const TIdleLockGuard&) = delete;
  TIdleLockGuard& operator=(const TIdleLockGuard&) = delete;

 private:
  int& Lock_;
};

}  // namespace

void TApplication::HandleException(QObject* /*Sender: does not change what is shown*/) {
  TFailure Failure = CurrentFailure(__builtin_return_address(0));

  if (Handling_) {
    DebugReport(
        "TApplication.HandleException: there was another exception during showing the first "
        "exception",
        Failure.Addresses);
    Terminate();
    return;
  }
  Handling_ = true;

  if (!Silenced_) {
    DebugReport("TApplication.HandleException " + Failure.Message, Failure.Addresses);
  }

  if (!Silenced_ && Initialized_ && !Terminated_) {
    int Answer = IDCANCEL;
    {
      TIdleLockGuard Lock(IdleLock_);
      const std::string& Caption = Title_.empty() ? ExeTitle_ : Title_;
      try {
        Answer = MessageBox(ErrorBoxText(Failure.Message), Caption, MB_OKCANCEL + MB_ICONERROR);
      } catch (...) {
        // A box that cannot be shown counts as Cancel.
        Answer = IDCANCEL;
      }
    }
    // A second failure while the box was up has already ended the program;
    // the box then went down without an answer.
    if (Answer != IDOK || Terminated_) {
      Silenced_ = true;
      Terminate();
    }
  }

  Handling_ = false;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  QWidget* Parent = QApplication::activeWindow();
  if (!Parent) Parent = MainForm_;
  return ShowMessageBox(Parent, Text, Caption, Flags);
}
