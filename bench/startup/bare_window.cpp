// SPDX-License-Identifier: MIT
// The yardstick for the program's start-up: a bare Qt Widgets window with
// the same twelve controls at the same places, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QWidget Window;
  Window.setWindowTitle("Form1");
  Window.setGeometry(309, 186, 662, 451);
  (new QPushButton("Enter", &Window))->setGeometry(568, 136, 82, 25);
  (new QWidget(&Window))->setGeometry(11, 10, 517, 384);
  const int EditTops[] = {16, 48, 76, 107};
  for (int Top : EditTops) (new QLineEdit(&Window))->setGeometry(570, Top, 80, 23);
  const char* Names[] = {"m", "k", "p", "q"};
  for (int I = 0; I < 4; ++I) (new QLabel(Names[I], &Window))->move(552, EditTops[I]);
  (new QLabel("Label5", &Window))->move(11, 400);
  (new QLabel("Label5", &Window))->move(11, 424);
  Window.show();
  return App.exec();
}
