// SPDX-License-Identifier: MIT
// The program entry: set up the floating-point unit and the number format,
// then build the main window and run until it is closed.
#include "Application.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  fpu::InitFloatingPoint();
  ReadFormatSettings();
  TApplication App(argc, argv);

  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
