// SPDX-License-Identifier: MIT
#pragma once
// The application object: our small layer on top of Qt that gives the
// program what it expects of its platform's application object.
//
// One TApplication exists for the whole run (Application). It makes the
// QApplication, owns the forms made by CreateForm and destroys them at the
// end, runs the event loop until told to end, and reports every failure that
// escapes an event handler. The window's own commands are entered through
// DeliverMessage, which catches what escapes them before it reaches Qt's
// frames; any other failure raised while an event is delivered (a paint, a
// key, a timer, Qt itself running out of memory) is caught where the loop
// hands the event over, in the QApplication's notify, so that none unwinds
// into the loop. Both hand it to HandleException.
//
//   int main(int argc, char** argv) {
//     OpenClosedStandardDescriptors();
//     if (const std::optional<int> Exit = HandleCommandLine(argc, argv)) return *Exit;
//     CheckFreeDescriptors(argc, argv);
//     fpu::InitFloatingPoint();
//     ReadFormatSettings();
//     TApplication App(argc, argv);
//     Application->Initialize();
//     Application->CreateForm(Form1);
//     Application->Run();
//     return 0;                          // the forms die with App
//   }

#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

class QApplication;
class QSocketNotifier;
class QWidget;

// A QObject, as the sender of the failures its own loop catches; with no
// signal or slot it needs no meta-object.
class TApplication : public QObject {
 public:
  // Chooses the debug log from the command line and the environment (see
  // DebugLog.h), then makes the QApplication from the command line (Qt's own
  // options keep working); the program reads no argument of its own except
  // the debug log's "--debug-log=".
  TApplication(int& Argc, char** Argv);
  ~TApplication() override;

  // Readies the windowing layer (the application title and id for the
  // desktop, and the application icon that the windows show; Qt's option
  // -qwindowicon FILE puts its own in the main window's place) and marks
  // the application initialised: from then on failures are reported in the
  // error box.
  void Initialize();

  // Makes a form of class T owned by the application. Reference holds the
  // new form before its construction begins and is reset to null if the
  // construction fails. The first form made becomes the main window.
  template <class T>
  void CreateForm(T*& Reference);

  // Shows the main window and runs the event loop until the application is
  // told to end.
  void Run();

  // Tells the application to end: the current pass of the loop finishes and
  // Run returns. Every running loop stops, an error box's nested one too,
  // which is how the failure reporting ends the program.
  void Terminate();
  bool Terminated() const { return Terminated_; }
  bool Initialized() const { return Initialized_; }
  // The failure reporting's state: a failure is being handled; the user chose
  // to end, so nothing is reported any more; the error box is up.
  bool Handling() const { return Handling_; }
  bool Silenced() const { return Silenced_; }
  int IdleLock() const { return IdleLock_; }

  QWidget* MainForm() const { return MainForm_; }

  // Empty unless set; the program never sets it.
  const std::string& Title() const { return Title_; }
  // The running program file's name without its folder and last extension.
  const std::string& ExeTitle() const { return ExeTitle_; }

  // Runs an event handler; a failure that escapes it is handed to
  // HandleException(nullptr), or to OnException when that is set, after
  // which delivery finishes normally.
  template <class Handler>
  void DeliverMessage(Handler&& Run) {
    try {
      std::forward<Handler>(Run)();
    } catch (...) {
      Caught(nullptr);
    }
  }

  // Takes the place of the failure reporting when set (tests watch the
  // failures of event handlers through it).
  std::function<void(std::exception_ptr)> OnException;

  // Hands the failure being caught to OnException, or else to
  // HandleException(Sender). The event loop's catching point passes the
  // application itself.
  void Caught(QObject* Sender);

  // Handles the failure currently being caught (call it from a catch
  // block): debug log, error box, and going on or ending the program. Ending
  // returns too: every event loop has been stopped, so once the stacks have
  // unwound Run returns and the forms go with the application object.
  void HandleException(QObject* Sender);

  // Shows a modal box and returns the answer: 1 for OK, 2 for Cancel.
  // Flags as the error box uses them: 1 (OK and Cancel) + 16 (error icon).
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags);

 private:
  void AddForm(QWidget* Form);

  std::unique_ptr<QApplication> Qt_;
  // Watches the debug log for room while reports wait for it.
  std::unique_ptr<QSocketNotifier> LogRoom_;
  std::vector<QWidget*> Forms_;  // owned, in creation order
  QWidget* MainForm_ = nullptr;
  std::string Title_;
  std::string ExeTitle_;

  // Failure reporting state.
  bool Handling_ = false;     // from HandleException's start until the box is answered
  bool Silenced_ = false;     // the user chose to end: nothing is reported any more
  bool Initialized_ = false;  // set by Initialize
  bool Terminated_ = false;   // set by Terminate
  int IdleLock_ = 0;          // raised while the error box is up
};

// The one application object, set by TApplication's constructor.
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& Reference) {
  void* Memory = ::operator new(sizeof(T));
  Reference = static_cast<T*>(Memory);
  try {
    new (Memory) T();
  } catch (...) {
    Reference = nullptr;
    ::operator delete(Memory);
    throw;
  }
  AddForm(Reference);
}
