// SPDX-License-Identifier: MIT
#pragma once
// The program's start-up as far as its main window on the screen, for the
// benchmarks that drive that window from inside the process.
#include <QApplication>
#include <memory>

#include "Application.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "Unit1.h"

inline std::unique_ptr<TApplication> ShowMainWindow(int& Argc, char** Argv) {
  fpu::InitFloatingPoint();
  ReadFormatSettings();
  auto App = std::make_unique<TApplication>(Argc, Argv);
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->show();
  return App;
}
