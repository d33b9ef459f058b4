// SPDX-License-Identifier: MIT
#include "Forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>

#include "Controls.h"

namespace {

// A screen reader meets a form as a window (a frame) named by its title; as
// a plain widget it would be a nameless filler.
QAccessibleInterface* FormAccessible(const QString& /*ClassName*/, QObject* Object) {
  auto* Form = qobject_cast<TForm*>(Object);
  if (!Form || !Form->isWindow()) return nullptr;
  return new QAccessibleWidget(Form, QAccessible::Window);
}

}  // namespace

TForm::TForm(QWidget* Parent) : QWidget(Parent) {
  static const bool Installed = (QAccessible::installFactory(FormAccessible), true);
  (void)Installed;
}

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
