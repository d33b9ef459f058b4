// SPDX-License-Identifier: MIT
// Shared by the tests of the main window: a fresh Form1, shown and active,
// with the number settings as the program starts, and the paint box as the
// window shows it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTest>
#include <memory>

#include "Application.h"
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

class TMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings = TFormatSettings{};
    Form = std::make_unique<TForm1>();
    Form1 = Form.get();
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  void TearDown() override {
    Form1 = nullptr;
    Form.reset();
  }

  TForm1& F() { return *Form; }
  // The four fields typed into Form, then a click on Enter.
  static void Enter(TForm1& Form, const char* M, const char* K, const char* P, const char* Q) {
    Form.Edit1->setText(QString::fromUtf8(M));
    Form.Edit2->setText(QString::fromUtf8(K));
    Form.Edit3->setText(QString::fromUtf8(P));
    Form.Edit4->setText(QString::fromUtf8(Q));
    Form.Button1->click();
  }
  QImage PaintBox() { return PaintBoxOf(*Form); }

  std::unique_ptr<TForm1> Form;
};

// The main of a test program of the main window: the tests run under one
// application object, initialised as the program's entry does it.
inline int RunMainWindowTests(int& Argc, char** Argv) {
  StartWidgetTests(Argc, Argv);
  TApplication App(Argc, Argv);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
