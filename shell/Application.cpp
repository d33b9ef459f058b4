#include "Application.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QWidget>
#include <climits>

TApplication* Application = nullptr;

namespace {

// The file the process runs: the kernel's record of the executable, which
// neither a symbolic link nor a made-up argv[0] can change.
std::string ProgramFile(char** Argv) {
  char Path[PATH_MAX];
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path);
  if (Length > 0 && static_cast<size_t>(Length) < sizeof Path) return std::string(Path, Length);
  return Argv && Argv[0] ? Argv[0] : "";
}

}  // namespace

std::string TApplication::TitleFromPath(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  const size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

TApplication::TApplication(int& Argc, char** Argv) {
  Application = this;
  ExeTitle_ = TitleFromPath(ProgramFile(Argv));
  Qt_ = std::make_unique<QApplication>(Argc, Argv);
  // The main form decides when the program ends (see TForm::closeEvent).
  Qt_->setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  // The forms go first, the newest first, each with its controls.
  while (!Forms_.empty()) {
    QWidget* Form = Forms_.back();
    Forms_.pop_back();
    if (Form == MainForm_) MainForm_ = nullptr;
    delete Form;
  }
  Qt_.reset();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  // The title names the program to the desktop (the class part of WM_CLASS,
  // the application id) before any window exists. The application display
  // name stays unset, so that Qt appends nothing to the windows' titles.
  const QString Name = QString::fromStdString(ExeTitle_);
  QCoreApplication::setApplicationName(Name);
  QGuiApplication::setDesktopFileName(Name);

  // MAINICON: every image stored under it; without any, the desktop's
  // default icon.
  QIcon Icon;
  const QDir Images(QStringLiteral(":/MAINICON"));
  for (const QString& File : Images.entryList(QDir::Files)) Icon.addFile(Images.filePath(File));
  if (!Icon.isNull()) QApplication::setWindowIcon(Icon);

  Initialized_ = true;
}

void TApplication::AddForm(QWidget* Form) {
  Forms_.push_back(Form);
  if (!MainForm_) {
    MainForm_ = Form;
    // The window system's window exists from now on, still hidden.
    Form->winId();
  }
}

void TApplication::Run() {
  if (MainForm_) {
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
  QCoreApplication::exit(0);
}
