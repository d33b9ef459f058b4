// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <cstdlib>

#include "DebugLog.h"
#include "Process.h"
#include "ScreenFit.h"
#include "WindowSystem.h"

TApplication* Application = nullptr;

namespace {

// Qt's application with the event loop's one catching point: every event
// the application dispatches passes through notify, and a failure that
// escapes its delivery is reported there, as a click's is, with the
// application as sender. The event then counts as handled and the loop goes
// on.
class TQtApplication final : public QApplication {
 public:
  TQtApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

  bool notify(QObject* Receiver, QEvent* Event) override {
    // Events of Qt's own threads are none of the failure reporting's.
    if (!Application || QThread::currentThread() != thread())
      return QApplication::notify(Receiver, Event);
    try {
      return QApplication::notify(Receiver, Event);
    } catch (...) {
      Application->Caught(Application);
      return true;
    }
  }
};

}  // namespace

void TApplication::Caught(QObject* Sender) {
  if (OnException)
    OnException(std::current_exception());
  else
    HandleException(Sender);
}

TApplication::TApplication(int& Argc, char** Argv) {
  Application = this;
  const std::string Program = ProgramFile(Argc, Argv);
  ExeTitle_ = TitleFromPath(Program);
  // From the arguments as the program was started with them, before Qt takes
  // its own out.
  const std::string Log = DebugLogFileName(
      Argv ? std::vector<std::string>(Argv, Argv + Argc) : std::vector<std::string>(), Program,
      [](const char* Variable) { return std::getenv(Variable); });
  if (!Log.empty()) OpenDebugLog(Log);
  Qt_ = OpenWindowSystem(Argc, Argv, ExeTitle_, [](int& QtArgc, char** QtArgv) {
    return std::unique_ptr<QApplication>(new TQtApplication(QtArgc, QtArgv));
  });
  // The main form decides when the program ends (see TForm::closeEvent).
  Qt_->setQuitOnLastWindowClosed(false);
  // Reports that found the debug log's pipe full are written as room comes,
  // from the event loop, so that nothing waits for the log's reader.
  if (DebugLogIsOpen()) {
    LogRoom_ = std::make_unique<QSocketNotifier>(DebugLogFile(), QSocketNotifier::Write);
    QObject::connect(LogRoom_.get(), &QSocketNotifier::activated, [this] {
      WriteHeldReports();
      LogRoom_->setEnabled(DebugLogHolds());
    });
    LogRoom_->setEnabled(DebugLogHolds());
    OnDebugLogHolding([this] { LogRoom_->setEnabled(true); });
  }
}

TApplication::~TApplication() {
  // The forms go first, the newest first, each with its controls.
  while (!Forms_.empty()) {
    QWidget* Form = Forms_.back();
    Forms_.pop_back();
    if (Form == MainForm_) MainForm_ = nullptr;
    delete Form;
  }
  OnDebugLogHolding(nullptr);
  LogRoom_.reset();
  Qt_.reset();
  CloseDebugLog();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  // The title names the program to the X11 desktop (the class part of
  // WM_CLASS, which the desktop entry's StartupWMClass names) before any
  // window exists; on Wayland the application id is the desktop entry's id,
  // so that docks find the entry and its icon. The application display name
  // stays unset, so that Qt appends nothing to the windows' titles.
  QCoreApplication::setApplicationName(QString::fromStdString(ExeTitle_));
  QGuiApplication::setDesktopFileName(QStringLiteral(LINES_DESKTOP_ID));
  // The application icon, every window's: the images the program carries
  // as MAINICON. They are PNG images, which Qt reads itself; told so, the
  // reader does not first load every image format plugin to ask whether it
  // reads them.
  QIcon Icon;
  const QDir Carried(QStringLiteral(":/MAINICON"));
  for (const QString& Name : Carried.entryList()) {
    QImageReader Reader(Carried.filePath(Name), "png");
    Reader.setAutoDetectImageFormat(false);
    if (const QImage Image = Reader.read(); !Image.isNull())
      Icon.addPixmap(QPixmap::fromImage(Image));
  }
  QApplication::setWindowIcon(Icon);

  Initialized_ = true;
}

void TApplication::AddForm(QWidget* Form) {
  Forms_.push_back(Form);
  // The name shown for the window when it is minimised and by the taskbars
  // that use it: the application title, like the taskbar entry's.
  Form->setWindowIconText(QString::fromStdString(ExeTitle_));
  if (!MainForm_) {
    MainForm_ = Form;
    // The window system's window exists from now on, still hidden.
    Form->winId();
  }
}

void TApplication::Run() {
  if (MainForm_) {
    // At the layout's position, unless that would put part of it off its
    // screen.
    new TScreenFit(MainForm_);
    MainForm_->show();
    MainForm_->raise();
    MainForm_->activateWindow();
  }
  // Qt's loop dispatches what is waiting, then blocks until the next event;
  // Terminate makes it return once the current event is done.
  if (!Terminated_) Qt_->exec();
}

void TApplication::Terminate() {
  Terminated_ = true;
  // Stops the main loop and every nested one.
  QCoreApplication::exit(0);
}
