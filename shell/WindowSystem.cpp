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
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CommandLine.h"
#include "Process.h"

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

// How many descriptors can be opened now, counted up to Wanted; Reason is
// what stopped the count short (EMFILE, ENFILE, or another errno), or 0.
int FreeDescriptors(int Wanted, int& Reason) {
  std::vector<int> Opened;
  Reason = 0;
  while (int(Opened.size()) < Wanted) {
    const int Descriptor = Opened.empty() ? open("/dev/null", O_RDONLY | O_CLOEXEC)
                                          : fcntl(Opened.front(), F_DUPFD_CLOEXEC, 0);
    if (Descriptor < 0) {
      Reason = errno;
      break;
    }
    Opened.push_back(Descriptor);
  }
  for (const int Descriptor : Opened) close(Descriptor);
  return int(Opened.size());
}

unsigned long long DescriptorLimit() {
  rlimit Limit{};
  getrlimit(RLIMIT_NOFILE, &Limit);
  return Limit.rlim_cur;
}

// The application object's log, Qt's start, the event loops of its
// threads, the display's connection, the fonts, a screen reader's bus, the
// error box and the images it paints take at most 15 descriptors besides
// the standard three (measured with strace, on X11 and on Wayland); about
// twice that leaves room for what a desktop adds (an input method, the
// clipboard's transfers).
constexpr int NeededDescriptors = 32;
// So few free after a failed start, when Qt's start cannot have taken many,
// that the failure may well be theirs, whatever it says.
constexpr int FewDescriptors = 8;

// Whether so few descriptors are free that a failure may be for want of them.
bool DescriptorsShort() {
  int Reason = 0;
  return FreeDescriptors(FewDescriptors, Reason) < FewDescriptors &&
         (Reason == EMFILE || Reason == ENFILE);
}

// The program's name for GLib's failures, which may come from any thread
// at any time, and for the line after a display that went away.
const std::string* GLibExeTitle = nullptr;
// The message handler that was there before the program's own.
QtMessageHandler RunPrevious = nullptr;

void PassOn(QtMessageHandler To, QtMsgType Type, const QMessageLogContext& Context,
            const QString& Message) {
  if (To)
    To(Type, Context, Message);
  else
    std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
}

// When the display's server or compositor goes away, Qt says so and would
// end the program with exit code 1 (with exit on X11, where the clean-up
// that runs then may still talk to the lost display and print more); the
// program ends it at once instead, with the same code and its own line,
// naming the display, last.
void RunMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  struct {
    const char* Said;  // the beginning of Qt's line
    const char *Kind, *Variable, *Broke;
  } const Lost[] = {
      {"The X11 connection broke", "X11", "DISPLAY", "broke"},
      {"The Wayland connection broke", "Wayland", "WAYLAND_DISPLAY", "broke"},
      {"The Wayland connection experienced a fatal error", "Wayland", "WAYLAND_DISPLAY", "failed"},
  };
  for (const auto& Each : Lost) {
    if (!Message.startsWith(QLatin1String(Each.Said))) continue;
    // Qt may find the connection lost on more than one thread at once; the
    // first says so and ends the program, and the others wait for that end,
    // so that the program's line stays the last.
    static std::atomic_flag Ending = ATOMIC_FLAG_INIT;
    if (Ending.test_and_set())
      for (;;) pause();
    PassOn(RunPrevious, Type, Context, Message);
    const char* Name = std::getenv(Each.Variable);
    const std::string Display =
        Name && *Name ? " \"" + std::string(Name) + "\" (" + Each.Variable + ")" : std::string();
    const std::string Line = *GLibExeTitle + ": the window is lost: the connection to the " +
                             Each.Kind + " display" + Display + " " + Each.Broke;
    EndWith(Line);
  }
  PassOn(RunPrevious, Type, Context, Message);
}

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type != QtFatalMsg) {
    Start->Held.push_back({Type, QByteArray(Context.category), Message});
    return;
  }
  // Qt aborts after a fatal message; end first, with the one line, and
  // where Qt has no such platform at all, a second with those it has.
  ReleaseStandardError(*Start, false);
  if (DescriptorsShort())
    EndWith(DescriptorsMayBeShortMessage(Start->ExeTitle, DescriptorLimit(), true));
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
  if (DescriptorsShort())
    EndWith(DescriptorsMayBeShortMessage(*GLibExeTitle, DescriptorLimit(), Start != nullptr));
  EndWith(*GLibExeTitle + ": " + (Message ? Message : "GLib failed"));
}

}  // namespace

void CheckFreeDescriptors(int Argc, char** Argv) {
  int Reason = 0;
  const int Free = FreeDescriptors(NeededDescriptors, Reason);
  if (Free < NeededDescriptors && (Reason == EMFILE || Reason == ENFILE))
    EndWith(TooFewDescriptorsMessage(TitleFromPath(ProgramFile(Argc, Argv)), Reason == ENFILE,
                                     DescriptorLimit(), Free, NeededDescriptors));
}

std::string TooFewDescriptorsMessage(const std::string& ExeTitle, bool SystemWide,
                                     unsigned long long Limit, int Free, int Needed) {
  const std::string Begin = ExeTitle + ": cannot start: ";
  if (SystemWide) return Begin + "the system has too few file descriptors free";
  return Begin + "too few file descriptors are free (" + std::to_string(Free) + " of the " +
         std::to_string(Needed) + " it needs; at most " + std::to_string(Limit) +
         " may be open, ulimit -n)";
}

std::string DescriptorsMayBeShortMessage(const std::string& ExeTitle, unsigned long long Limit,
                                         bool Starting) {
  return ExeTitle + (Starting ? ": cannot open the window" : ": cannot go on") +
         ": file descriptors may be short (at most " + std::to_string(Limit) +
         " may be open, ulimit -n)";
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
  // Started once more in the same process (as tests do): the handler before
  // is the one before the program's own.
  if (Starting.Previous == RunMessage) Starting.Previous = RunPrevious;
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
  RunPrevious = Starting.Previous;
  qInstallMessageHandler(RunMessage);
  ReleaseStandardError(Starting, true);
  Start = nullptr;
  for (const THeldMessage& Held : Starting.Held) {
    // Passed on with their category; the source place is not kept.
    const QMessageLogContext Context(nullptr, 0, nullptr,
                                     Held.Category.isEmpty() ? nullptr : Held.Category.constData());
    PassOn(Starting.Previous, Held.Type, Context, Held.Text);
  }
  return Qt;
}
