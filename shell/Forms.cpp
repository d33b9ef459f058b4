// SPDX-License-Identifier: MIT
#include "Forms.h"

#include <QCloseEvent>

#include "Controls.h"

TForm::TForm(QWidget* Parent) : QWidget(Parent) {}

void TForm::Loaded() {
  // setGeometry places the client area itself; the frame goes around it.
  const QVariant Left = property("Left"), Top = property("Top");
  if (Left.isValid() && Top.isValid()) setGeometry(Left.toInt(), Top.toInt(), width(), height());
  for (TLabel* Label : findChildren<TLabel*>()) Label->AdjustSize();
  SizeLabelsToTheirCaptions(this);
  // A text field is as high as its font needs, whatever height is stored.
  for (TEdit* Edit : findChildren<TEdit*>()) Edit->resize(Edit->width(), Edit->sizeHint().height());
}

void TForm::closeEvent(QCloseEvent* Event) {
  if (Application && Application->MainForm() == this) {
    Event->ignore();
    Application->Terminate();
    return;
  }
  QWidget::closeEvent(Event);
}
