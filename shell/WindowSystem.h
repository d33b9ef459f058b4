// SPDX-License-Identifier: MIT
#pragma once
// Opening the window system: Qt's application with the platform it picks
// (X11 on this desktop unless told otherwise). Where it cannot open a
// display, Qt would print its reasons and abort; the program says instead in
// one line what is missing and ends with exit code 1 (ExitNoDisplay).
//
//   DISPLAY and WAYLAND_DISPLAY unset  ->  "lines: cannot open the window:
//     no X11 display (DISPLAY is not set) and no Wayland display
//     (WAYLAND_DISPLAY is not set)", exit code 1
//
// Only where Qt has no plugin at all for the platform it was told to use
// does a second line pass on the names of those it has:
//
//   lines -platform foo  ->  "lines: cannot open the window: Qt's platform
//     "foo" (-platform, QT_QPA_PLATFORM) did not start" and "lines:
//     Available platform plugins are: eglfs, ..., xcb.", exit code 1
//
// Where no file descriptor is free for the display's connection or the
// event loop's wake-up (GLib would end the process with a trap), it says so
// in one line as well:
//
//   ulimit -n 5  ->  "lines: cannot start: no file descriptor is free (at
//     most 5 may be open, ulimit -n)", exit code 1

#include <functional>
#include <memory>
#include <string>

class QApplication;

// Makes the QApplication from the command line with Make (Qt takes its own
// options out of it). Messages Qt prints while it starts, and what its
// libraries write to standard error meanwhile, are held back and passed on
// once it has started; if it cannot start, only the one line is printed.
std::unique_ptr<QApplication> OpenWindowSystem(
    int& Argc, char** Argv, const std::string& ExeTitle,
    const std::function<std::unique_ptr<QApplication>(int& Argc, char** Argv)>& Make);

// The line printed when Qt cannot start on Platform (as the command line or
// QT_QPA_PLATFORM names it; empty for Qt's default), given the display
// variables (nullptr when unset) and whether XDG_RUNTIME_DIR, the folder of
// a Wayland display's socket, is set.
std::string NoWindowSystemMessage(const std::string& ExeTitle, const std::string& Platform,
                                  const char* X11Display, const char* WaylandDisplay,
                                  bool RuntimeFolderSet = true);

// The line printed when no file descriptor can be opened: the process's
// Limit is reached, or, SystemWide, the system's.
std::string NoDescriptorMessage(const std::string& ExeTitle, bool SystemWide,
                                unsigned long long Limit);
