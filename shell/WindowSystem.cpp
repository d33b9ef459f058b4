// SPDX-License-Identifier: MIT
#include "WindowSystem.h"

#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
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
};
TStart* Start = nullptr;

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type != QtFatalMsg) {
    Start->Held.push_back({Type, QByteArray(Context.category), Message});
    return;
  }
  // Qt aborts after a fatal message; end first, with the one line.
  const std::string Line =
      NoWindowSystemMessage(Start->ExeTitle, Start->Platform, std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY")) +
      "\n";
  std::fputs(Line.c_str(), stderr);
  std::fflush(stderr);
  _exit(ExitNoDisplay);
}

}  // namespace

std::string NoWindowSystemMessage(const std::string& ExeTitle, const std::string& Platform,
                                  const char* X11Display, const char* WaylandDisplay) {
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
  const std::string Wayland = Named(WaylandDisplay)
                                  ? "the Wayland display \"" + std::string(WaylandDisplay) +
                                        "\" (WAYLAND_DISPLAY) cannot be used"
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
  Starting.Previous = qInstallMessageHandler(HoldMessage);
  std::unique_ptr<QApplication> Qt = Make(Argc, Argv);
  qInstallMessageHandler(Starting.Previous);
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
