// SPDX-License-Identifier: MIT
#pragma once
// The start of a test program that drives widgets: the floating-point unit
// as the program sets it, Qt's offscreen platform, GoogleTest.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "FloatingPoint.h"

inline void StartWidgetTests(int& Argc, char** Argv) {
  fpu::InitFloatingPoint();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&Argc, Argv);
}
