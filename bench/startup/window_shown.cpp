// SPDX-License-Identifier: MIT
// Starts a program, waits until the X server maps its top-level window with
// the given title, prints the time that took, then asks the window to close
// (as the window manager's close button does) and reports the exit code.
//
//   window_shown TITLE PROGRAM [ARG...]
//   -> "shown_ms=83.1 exit=0"
//
// Run it on a display without a window manager, so that the mapped window is
// the program's own top level.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool HasTitle(Display* D, Window W, const char* Title) {
  char* Name = nullptr;
  bool Match = XFetchName(D, W, &Name) && Name && std::strcmp(Name, Title) == 0;
  if (Name) XFree(Name);
  return Match;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  Display* D = XOpenDisplay(nullptr);
  if (!D) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  Window Root = DefaultRootWindow(D);
  XSelectInput(D, Root, SubstructureNotifyMask);
  XSync(D, False);

  auto Start = std::chrono::steady_clock::now();
  pid_t Child = fork();
  if (Child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }

  Window Shown = 0;
  while (!Shown) {
    XEvent E;
    XNextEvent(D, &E);
    if (E.type == MapNotify && HasTitle(D, E.xmap.window, argv[1])) Shown = E.xmap.window;
  }
  double Ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();

  Atom Protocols = XInternAtom(D, "WM_PROTOCOLS", False);
  XEvent Close{};
  Close.xclient.type = ClientMessage;
  Close.xclient.window = Shown;
  Close.xclient.message_type = Protocols;
  Close.xclient.format = 32;
  Close.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
  Close.xclient.data.l[1] = CurrentTime;
  XSendEvent(D, Shown, False, NoEventMask, &Close);
  XFlush(D);

  int ExitStatus = 0;
  waitpid(Child, &ExitStatus, 0);
  std::printf("shown_ms=%.1f exit=%d\n", Ms, WIFEXITED(ExitStatus) ? WEXITSTATUS(ExitStatus) : -1);
  XCloseDisplay(D);
  return 0;
}
