// SPDX-License-Identifier: MIT
#pragma once
// Unit1: the main window, TForm1, and its one command, Enter.
//
// The window is built from its stored layout, resources/TFORM1.ui: the
// twelve controls below are bound to the fields of the same names, and the
// button's click to Button1Click. The command itself is the Qt-free
// core's (Enter.h); the form is where its effects show. The window keeps
// nothing of its own from one command to the next.

#include <string>

#include "Enter.h"
#include "Forms.h"

class TAnnouncement;
class TButton;
class TEdit;
class TLabel;
class TPaintBox;

class TForm1 : public TForm, public TEnterEffects {
  Q_OBJECT

 public:
  TForm1();

  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TEdit* Edit4 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TPaintBox* PaintBox1 = nullptr;

  // Not in the layout: what a screen reader speaks at the end of a command,
  // the two results, while the focus stays on "Enter".
  TAnnouncement* Results = nullptr;

  // Published: bound by name from the layout.

  // The Enter command: reads the lines y = m·x + k and y = p·x + q from
  // Edit1 … Edit4, draws them into PaintBox1 (the first green, the second
  // red), and writes their angle into Label5 and their crossing point, or
  // that they are parallel, into Label6. Every failure (a text that is not
  // a number, an overflow) stops it at the step where it arises, leaving
  // what the steps before did.
  void Button1Click(QObject* Sender);

  // The command's effects on the window, each as it happens.
  std::string FieldText(int Field) override;
  TPixelBuffer& DrawingSurface(TColor Pen) override;
  void LineDrawn(const TDrawnLine& Line) override;
  void AngleWritten(const std::string& Caption) override;
  void CrossingWritten(const std::string& Caption) override;

 private:
  // Whether the paint box showed lines of earlier commands as this one
  // began: the drawing's description says so.
  bool EarlierLines_ = false;
};

// The main window; set before its construction begins, reset if that fails.
extern TForm1* Form1;
