// SPDX-License-Identifier: MIT
// The command line before the window opens: which arguments run the
// program, which answer with the help or the version, which are refused, and
// the one line printed when no display can be opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "WindowSystem.h"

namespace {

using TAction = TCommandLineOutcome::TAction;

TEST(CommandLine, TellsRunFromHelpVersionAndError) {
  struct TCase {
    std::vector<std::string> Arguments;
    TAction Action;
  };
  const TCase Cases[] = {
      {{"lines"}, TAction::Run},
      {{}, TAction::Run},
      // Qt's own options, with one dash or two, their values apart or after "=".
      {{"lines", "-style", "fusion"}, TAction::Run},
      {{"lines", "-style=fusion", "-stylesheet", "/tmp/a.qss", "-reverse"}, TAction::Run},
      {{"lines", "-platform", "offscreen", "--platform", "xcb", "-display", ":1"}, TAction::Run},
      {{"lines", "-qwindowgeometry", "200x100+0+0", "-session", "abc", "-nograb", "-sync"},
       TAction::Run},
      // The debug log's option, however often.
      {{"lines", "--debug-log=/tmp/a.log", "-style", "fusion", "--debug-log=/tmp/b.log"},
       TAction::Run},
      {{"lines", "--debug-log="}, TAction::Run},
      {{"lines", "--help"}, TAction::Help},
      {{"lines", "-h"}, TAction::Help},
      {{"lines", "-style", "fusion", "--help", "--debug-log=/tmp/a.log"}, TAction::Help},
      {{"lines", "--version"}, TAction::Version},
      {{"lines", "-v"}, TAction::Version},
      {{"lines", "--frobnicate"}, TAction::Error},
      {{"lines", "-x"}, TAction::Error},
      // "-hv" is no "-h -v": Qt's single-dash words rule.
      {{"lines", "-hv"}, TAction::Error},
      {{"lines", "--help=yes"}, TAction::Error},
      {{"lines", "-style"}, TAction::Error},
      {{"lines", "a.txt"}, TAction::Error},
      {{"lines", "--", "--help"}, TAction::Error},
      // Spellings of the debug log's option that would name no log.
      {{"lines", "--debug-log", "/tmp/a.log"}, TAction::Error},
      {{"lines", "-debug-log=/tmp/a.log"}, TAction::Error},
  };
  for (const TCase& C : Cases) {
    std::string Shown;
    for (const std::string& A : C.Arguments) Shown += " " + A;
    const TCommandLineOutcome Outcome = ReadCommandLine(C.Arguments, "lines");
    EXPECT_EQ(Outcome.Action, C.Action) << Shown << "\n" << Outcome.Text;
    EXPECT_EQ(Outcome.Text.empty(), C.Action == TAction::Run) << Shown;
  }
}

TEST(CommandLine, HelpNamesTheOptionsAndTheVariableOfThisProgramFile) {
  const std::string Help = ReadCommandLine({"plot", "--help"}, "plot").Text;
  EXPECT_EQ(Help.rfind("Usage: plot ", 0), 0u) << Help;
  for (const char* Wanted : {"--help", "--version", "--debug-log=FILE", "plot_debuglog=FILE",
                             "-style NAME", "LC_NUMERIC", "Exit status"})
    EXPECT_NE(Help.find(Wanted), std::string::npos) << Wanted << "\n" << Help;
  EXPECT_EQ(Help.find("lines_debuglog"), std::string::npos) << Help;
  // Qt's options stay out of the list of the program's own.
  EXPECT_EQ(Help.find("--platformtheme"), std::string::npos) << Help;
}

TEST(CommandLine, VersionIsTheProjectsAndErrorsPointToTheHelp) {
  EXPECT_EQ(ReadCommandLine({"lines", "--version"}, "lines").Text,
            std::string("lines ") + LINES_VERSION + "\n");
  const struct {
    std::vector<std::string> Arguments;
    std::string Text;
  } Cases[] = {
      {{"lines", "--frobnicate"}, "lines: Unknown option 'frobnicate'.\n"},
      {{"lines", "--debug-log"}, "lines: Option '--debug-log' needs a file: --debug-log=FILE.\n"},
      {{"lines", "-debug-log=/a"},
       "lines: Unknown option 'debug-log=/a'; did you mean '--debug-log=/a'?\n"},
      {{"lines", "a.txt"}, "lines: Unexpected argument 'a.txt': the program reads no files.\n"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ReadCommandLine(C.Arguments, "lines").Text,
              C.Text + "Try 'lines --help' for more information.\n");
}

TEST(WindowSystem, NoDisplayMessageNamesWhatIsMissing) {
  const struct {
    std::string Platform;
    const char* Display;
    const char* Wayland;
    std::string Line;
  } Cases[] = {
      {"", nullptr, nullptr,
       "lines: cannot open the window: no X11 display (DISPLAY is not set) and no Wayland "
       "display (WAYLAND_DISPLAY is not set)"},
      {"", "", "",  // set but empty is as good as unset
       "lines: cannot open the window: no X11 display (DISPLAY is not set) and no Wayland "
       "display (WAYLAND_DISPLAY is not set)"},
      {"xcb", ":7", nullptr,
       "lines: cannot open the window: the X11 display \":7\" (DISPLAY) cannot be reached and no "
       "Wayland display (WAYLAND_DISPLAY is not set)"},
      {"wayland;xcb", ":7", "wayland-0",
       "lines: cannot open the window: the X11 display \":7\" (DISPLAY) cannot be reached and the "
       "Wayland display \"wayland-0\" (WAYLAND_DISPLAY) cannot be used"},
      {"vnc", ":7", nullptr,
       "lines: cannot open the window: Qt's platform \"vnc\" (-platform, QT_QPA_PLATFORM) did not "
       "start"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(NoWindowSystemMessage("lines", C.Platform, C.Display, C.Wayland), C.Line)
        << C.Platform;
}

// Without the runtime folder a Wayland display named by its socket's name
// cannot be found; the Wayland client's own line on it is held back.
TEST(WindowSystem, NoDisplayMessageNamesTheMissingRuntimeFolder) {
  EXPECT_EQ(
      NoWindowSystemMessage("lines", "wayland", nullptr, "wayland-0", false),
      "lines: cannot open the window: no X11 display (DISPLAY is not set) and the Wayland "
      "display \"wayland-0\" (WAYLAND_DISPLAY) cannot be used, as XDG_RUNTIME_DIR is not set");
  // A path needs no folder.
  EXPECT_EQ(NoWindowSystemMessage("lines", "wayland", nullptr, "/run/w", false),
            "lines: cannot open the window: no X11 display (DISPLAY is not set) and the Wayland "
            "display \"/run/w\" (WAYLAND_DISPLAY) cannot be used");
}

}  // namespace
