// SPDX-License-Identifier: MIT
#pragma once
// The command line before the window opens: the program's own options, read
// with Qt's parser but without any window system, so that --help and
// --version work where no display is.
//
// The program's options are --help (-h), --version (-v) and
// --debug-log=FILE; Qt's own options (-style NAME, -stylesheet FILE,
// -platform NAME, -reverse ...) are known to the parser and left to Qt.
// The debug log's option is only accepted here; the debug log reads the
// file's name itself (see DebugLog.h).
//
//   lines --help             ->  the help on standard output, exit code 0
//   lines --version          ->  "lines 1.0.0", exit code 0
//   lines --frobnicate       ->  an error on standard error, exit code 2
//   lines -style fusion      ->  the window, with Qt's Fusion style

#include <optional>
#include <string>
#include <vector>

struct TCommandLineOutcome {
  enum class TAction { Run, Help, Version, Error };
  TAction Action = TAction::Run;
  // What to print: the help or the version on standard output, the error on
  // standard error; empty for Run.
  std::string Text;
};

// Reads Arguments (the whole command line, the program's own name first) for
// the program whose file name without folder and extension is ExeTitle.
TCommandLineOutcome ReadCommandLine(const std::vector<std::string>& Arguments,
                                    const std::string& ExeTitle);

// Reads the process's command line, prints what ReadCommandLine asks for
// and gives the exit code: 0 after the help or the version, 2 after an
// error; nothing when the program goes on to open its window.
std::optional<int> HandleCommandLine(int Argc, char** Argv);

// Exit codes of the program besides 0.
constexpr int ExitNoDisplay = 1;
constexpr int ExitUsage = 2;
