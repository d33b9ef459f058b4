// SPDX-License-Identifier: MIT
// The program entry: answer the command line's own options, set up the
// floating-point unit and the number format, then build the main window and
// run until it is closed.
#include "Application.h"
#include "CommandLine.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "Process.h"
#include "Unit1.h"
#include "WindowSystem.h"

int main(int argc, char** argv) {
  // Before anything is opened, so that nothing opened becomes standard error.
  OpenClosedStandardDescriptors();
  // --help, --version and a wrong option are answered without a display.
  if (const std::optional<int> Exit = HandleCommandLine(argc, argv)) return *Exit;
  // Before the debug log and the display take theirs: too few descriptors
  // give one line instead of a start that fails naming no cause.
  CheckFreeDescriptors(argc, argv);
  fpu::InitFloatingPoint();
  ReadFormatSettings();
  TApplication App(argc, argv);

  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
