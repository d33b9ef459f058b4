// SPDX-License-Identifier: MIT
// Shared by the tests of the main window: a fresh Form1, shown and active,
// with the number settings as the program starts; the failures that escape
// its commands, caught as the application would report them; the fields
// typed and Enter clicked; and the paint box as the window shows it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTest>
#include <exception>
#include <memory>
#include <vector>

#include "Application.h"
#include "CaughtFailure.h"
#include "NumberText.h"
#include "QtTestMain.h"
#include "Unit1.h"

inline const QPoint PaintBoxOrigin(11, 10);
inline constexpr int PaintBoxWidth = 517, PaintBoxHeight = 384;

// The paint box of Form as the window shows it now, painted afresh.
inline QImage PaintBoxOf(TForm1& Form) {
  return Form.grab(QRect(PaintBoxOrigin, QSize(PaintBoxWidth, PaintBoxHeight)))
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// The four fields of Form typed in, then a click on Enter.
inline void TypeAndEnter(TForm1& Form, const QString& M, const QString& K, const QString& P,
                         const QString& Q) {
  Form.Edit1->setText(M);
  Form.Edit2->setText(K);
  Form.Edit3->setText(P);
  Form.Edit4->setText(Q);
  Form.Button1->click();
}

class TMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Failures.clear();
    Application->OnException = [this](std::exception_ptr E) { Failures.push_back(Describe(E)); };
    FormatSettings = TFormatSettings{};
    Form = MakeForm();
    Form1 = Form.get();
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  void TearDown() override {
    Form1 = nullptr;
    Form.reset();
    Application->OnException = nullptr;
  }

  // The window under test; a test may watch the command's effects on it
  // through a form of its own that passes them on.
  virtual std::unique_ptr<TForm1> MakeForm() { return std::make_unique<TForm1>(); }
  TForm1& F() { return *Form; }
  void Enter(const QString& M, const QString& K, const QString& P, const QString& Q) {
    TypeAndEnter(*Form, M, K, P, Q);
  }
  QImage PaintBox() { return PaintBoxOf(*Form); }

  std::unique_ptr<TForm1> Form;
  // The failures that escaped a command, in order.
  std::vector<TCaughtFailure> Failures;
};

// The main of a test program of the main window: the tests run under one
// application object, initialised as the program's entry does it.
inline int RunMainWindowTests(int& Argc, char** Argv) {
  StartWidgetTests(Argc, Argv);
  TApplication App(Argc, Argv);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
