// SPDX-License-Identifier: MIT
#pragma once
// Unit1: the main window, TForm1, and its one command, Enter.
//
// The window is built from its stored layout, resources/TFORM1.ui: the
// twelve controls below are bound to the fields of the same names, and the
// button's click to Button1Click. The window keeps nothing of its own.

#include "Forms.h"

class TAnnouncement;
class TButton;
class TEdit;
class TLabel;
class TPaintBox;

class TForm1 : public TForm {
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
};

// The main window; set before its construction begins, reset if that fails.
extern TForm1* Form1;
