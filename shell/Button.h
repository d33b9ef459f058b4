// SPDX-License-Identifier: MIT
#pragma once
// A push button: the arrow keys move the focus along the tab order, Enter
// clicks it on release, and it shows as the window's default button while
// it has the focus.

#include <QPushButton>

#include "EnterKey.h"

class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* Parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  TEnterKey Enter_;
};
