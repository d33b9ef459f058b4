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
// Before the application object opens anything, the program entry makes
// sure that the file descriptors the run takes are free
// (CheckFreeDescriptors); with fewer, Qt's start would fail naming no cause
// (the display seeming unreachable, a plugin missing) or open a window that
// never paints, so it says so in one line as well:
//
//   ulimit -n 8  ->  "lines: cannot start: too few file descriptors are free
//     (5 of the 32 it needs; at most 8 may be open, ulimit -n)", exit code 1
//
// and where Qt's start fails all the same with hardly any free, it names the
// descriptors rather than a display that may well be there.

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

// Ends the program with the line on too few descriptors and exit code 1
// unless those the run takes are free; Argc and Argv are main's.
void CheckFreeDescriptors(int Argc, char** Argv);

// The line printed when fewer than Needed descriptors are free as the
// program starts (Free of them): the process's Limit is reached, or,
// SystemWide, the system's.
std::string TooFewDescriptorsMessage(const std::string& ExeTitle, bool SystemWide,
                                     unsigned long long Limit, int Free, int Needed);
// The line printed when Qt fails with hardly a descriptor free, Starting
// or later (a thread's event loop that cannot be made).
std::string DescriptorsMayBeShortMessage(const std::string& ExeTitle, unsigned long long Limit,
                                         bool Starting);
