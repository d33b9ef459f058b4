// SPDX-License-Identifier: MIT
#include "WindowSystem.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CommandLine.h"

namespace {

// The platform Qt is told to use: the last "-platform NAME" of the command
// line, else QT_QPA_PLATFORM; empty for Qt's default.
std::string ChosenPlatform(int Argc, char** Argv) {
  std::string Platform;
  if (const char* Variable = std::getenv("QT_QPA_PLATFORM")) Platform = Variable;
  for (int I = 1; I + 1 < Argc; ++I)
    if (std::strcmp(Argv[I], "-platform") == 0 || std::strcmp(Argv[I], "--platform") == 0)
      Platform = Argv[I + 1];
  return Platform;
}

// What Qt says while it starts, and what it was told.
struct THeldMessage {
  QtMsgType Type;
  QByteArray Category;
  QString Text;
};
struct TStart {
  std::vector<THeldMessage> Held;
  QtMessageHandler Previous = nullptr;
  std::string ExeTitle, Platform;
  // Standard error as it was while Qt starts and standard error is held
  // (-1 when it is not).
  int StandardError = -1;
};
TStart* Start = nullptr;

// Whether Qt may try Wayland: told so, or left to choose on a Wayland
// desktop.
bool MayTryWayland(const std::string& Platform) {
  if (!Platform.empty()) return Platform.find("wayland") != std::string::npos;
  const char* Display = std::getenv("WAYLAND_DISPLAY");
  const char* Session = std::getenv("XDG_SESSION_TYPE");
  return (Display && *Display) || (Session && std::strcmp(Session, "wayland") == 0);
}

// The Wayland client library writes some of its reasons straight to
// standard error, past Qt's messages ("error: XDG_RUNTIME_DIR is invalid or
// not set in the environment."): where Qt may try Wayland, standard error is
// a file in memory while Qt starts, so that a start that fails still prints
// only its one line. It costs one descriptor while Qt starts, none after.
void HoldStandardError(TStart& Starting) {
  if (!MayTryWayland(Starting.Platform)) return;
  std::fflush(stderr);
  const int Held = memfd_create("held standard error", MFD_CLOEXEC);
  if (Held < 0) return;
  const int Saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (Saved >= 0 && dup2(Held, STDERR_FILENO) >= 0)
    Starting.StandardError = Saved;
  else if (Saved >= 0)
    close(Saved);
  close(Held);
}

// Standard error back in its place; with Pass, what was held is written to it.
void ReleaseStandardError(TStart& Starting, bool Pass) {
  if (Starting.StandardError < 0) return;
  std::fflush(stderr);
  char Buffer[4096];
  ssize_t Read = 0;
  if (Pass && lseek(STDERR_FILENO, 0, SEEK_SET) == 0)
    while ((Read = read(STDERR_FILENO, Buffer, sizeof Buffer)) > 0)
      if (write(Starting.StandardError, Buffer, static_cast<size_t>(Read)) != Read) break;
  dup2(Starting.StandardError, STDERR_FILENO);
  close(Starting.StandardError);
  Starting.StandardError = -1;
}

// The sentence of Qt's last words that lists the platforms it has, as in
// "Available platform plugins are: minimal, offscreen, wayland, xcb.";
// empty when there is none.
std::string AvailablePlatforms(const QString& Fatal) {
  const qsizetype At = Fatal.indexOf(QLatin1String("Available platform plugins are:"));
  return At < 0 ? std::string() : Fatal.mid(At).section(u'\n', 0, 0).trimmed().toStdString();
}

// Whether Qt found no plugin for the platform it was told to use; then the
// user needs the names of those it has.
bool PlatformPluginMissing(const std::vector<THeldMessage>& Held) {
  for (const THeldMessage& Message : Held)
    if (Message.Text.contains(QLatin1String("Could not find the Qt platform plugin"))) return true;
  return false;
}

[[noreturn]] void EndWith(const std::string& Message) {
  const std::string Line = Message + "\n";
  std::fputs(Line.c_str(), stderr);
  std::fflush(stderr);
  _exit(ExitNoDisplay);
}

// The reason no descriptor can be opened now (EMFILE, ENFILE), or 0.
int DescriptorShortage() {
  const int Probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (Probe >= 0) {
    close(Probe);
    return 0;
  }
  return errno == EMFILE || errno == ENFILE ? errno : 0;
}

// The program's name for GLib's failures, which may come from any thread
// at any time.
const std::string* GLibExeTitle = nullptr;

// With every descriptor taken, the display cannot be reached nor an event
// loop made, whatever the one that failed first says.
[[noreturn]] void EndWithoutDescriptors(const std::string& ExeTitle, int Shortage) {
  rlimit Limit{};
  getrlimit(RLIMIT_NOFILE, &Limit);
  EndWith(NoDescriptorMessage(ExeTitle, Shortage == ENFILE, Limit.rlim_cur));
}

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type != QtFatalMsg) {
    Start->Held.push_back({Type, QByteArray(Context.category), Message});
    return;
  }
  // Qt aborts after a fatal message; end first, with the one line, and
  // where Qt has no such platform at all, a second with those it has.
  ReleaseStandardError(*Start, false);
  if (const int Shortage = DescriptorShortage()) EndWithoutDescriptors(Start->ExeTitle, Shortage);
  std::string Lines = NoWindowSystemMessage(Start->ExeTitle, Start->Platform,
                                            std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                            std::getenv("XDG_RUNTIME_DIR") != nullptr) +
                      "\n";
  const std::string Platforms = AvailablePlatforms(Message);
  if (PlatformPluginMissing(Start->Held) && !Platforms.empty())
    Lines += Start->ExeTitle + ": " + Platforms + "\n";
  std::fputs(Lines.c_str(), stderr);
  std::fflush(stderr);
  _exit(ExitNoDisplay);
}

// GLib makes the event loop of Qt's every thread, and ends the process with
// a trap where it cannot (its wake-up needs a descriptor); end first, with
// the one line.
void GLibFailed(const gchar* /*Domain*/, GLogLevelFlags /*Level*/, const gchar* Message,
                gpointer /*Data*/) {
  if (Start) ReleaseStandardError(*Start, false);
  if (const int Shortage = DescriptorShortage()) EndWithoutDescriptors(*GLibExeTitle, Shortage);
  EndWith(*GLibExeTitle + ": " + (Message ? Message : "GLib failed"));
}

}  // namespace

std::string NoDescriptorMessage(const std::string& ExeTitle, bool SystemWide,
                                unsigned long long Limit) {
  return ExeTitle + ": cannot start: " +
         (SystemWide ? std::string("the system has no file descriptor free")
                     : "no file descriptor is free (at most " + std::to_string(Limit) +
                           " may be open, ulimit -n)");
}

std::string NoWindowSystemMessage(const std::string& ExeTitle, const std::string& Platform,
                                  const char* X11Display, const char* WaylandDisplay,
                                  bool RuntimeFolderSet) {
  const std::string Begin = ExeTitle + ": cannot open the window: ";
  // Qt's default here is X11; "wayland;xcb" and the like try both.
  const bool Displays = Platform.empty() || Platform.find("xcb") != std::string::npos ||
                        Platform.find("wayland") != std::string::npos;
  if (!Displays)
    return Begin + "Qt's platform \"" + Platform + "\" (-platform, QT_QPA_PLATFORM) did not start";
  auto Named = [](const char* Value) { return Value && *Value; };
  const std::string X11 = Named(X11Display) ? "the X11 display \"" + std::string(X11Display) +
                                                  "\" (DISPLAY) cannot be reached"
                                            : "no X11 display (DISPLAY is not set)";
  // A display's name that is no path names a socket in the runtime folder.
  const bool NoFolder = Named(WaylandDisplay) && *WaylandDisplay != '/' && !RuntimeFolderSet;
  const std::string Wayland = Named(WaylandDisplay)
                                  ? "the Wayland display \"" + std::string(WaylandDisplay) +
                                        "\" (WAYLAND_DISPLAY) cannot be used" +
                                        (NoFolder ? ", as XDG_RUNTIME_DIR is not set" : "")
                                  : "no Wayland display (WAYLAND_DISPLAY is not set)";
  return Begin + X11 + " and " + Wayland;
}

std::unique_ptr<QApplication> OpenWindowSystem(
    int& Argc, char** Argv, const std::string& ExeTitle,
    const std::function<std::unique_ptr<QApplication>(int& Argc, char** Argv)>& Make) {
  TStart Starting;
  Starting.ExeTitle = ExeTitle;
  Starting.Platform = ChosenPlatform(Argc, Argv);
  Start = &Starting;
  HoldStandardError(Starting);
  Starting.Previous = qInstallMessageHandler(HoldMessage);
  // For the whole run: the threads Qt starts later make their loops too.
  if (!GLibExeTitle) {
    GLibExeTitle = new std::string(ExeTitle);
    g_log_set_handler("GLib",
                      GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      GLibFailed, nullptr);
  }
  std::unique_ptr<QApplication> Qt;
  try {
    Qt = Make(Argc, Argv);
  } catch (...) {
    qInstallMessageHandler(Starting.Previous);
    ReleaseStandardError(Starting, true);
    Start = nullptr;
    throw;
  }
  qInstallMessageHandler(Starting.Previous);
  ReleaseStandardError(Starting, true);
  Start = nullptr;
  for (const THeldMessage& Held : Starting.Held) {
    // Passed on with their category; the source place is not kept.
    const QMessageLogContext Context(nullptr, 0, nullptr,
                                     Held.Category.isEmpty() ? nullptr : Held.Category.constData());
    if (Starting.Previous)
      Starting.Previous(Held.Type, Context, Held.Text);
    else
      std::fprintf(stderr, "%s\n", Held.Text.toLocal8Bit().constData());
  }
  return Qt;
}
