// SPDX-License-Identifier: MIT
#include "Button.h"

TButton::TButton(QWidget* Parent) : QPushButton(Parent) {
  // Not the window's default button, but drawn as the default one while it
  // has the focus (QPushButton does that for auto-default buttons).
  setAutoDefault(true);
}

void TButton::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const bool Plain = HeldModifiers(Event) == Qt::NoModifier;
  if (Plain && (Key == Qt::Key_Right || Key == Qt::Key_Down)) {
    focusNextPrevChild(true);
    return;
  }
  if (Plain && (Key == Qt::Key_Left || Key == Qt::Key_Up)) {
    focusNextPrevChild(false);
    return;
  }
  if (Key == Qt::Key_Right || Key == Qt::Key_Down || Key == Qt::Key_Left || Key == Qt::Key_Up) {
    // With modifier keys the arrows mean nothing here (QAbstractButton would
    // move among buttons).
    Event->ignore();
    return;
  }
  if (IsEnterKey(Key)) {
    // Enter clicks on its release, and only without modifier keys.
    if (!Plain) {
      Event->ignore();
      return;
    }
    Enter_.Press(Event);
    return;
  }
  QPushButton::keyPressEvent(Event);
}

void TButton::keyReleaseEvent(QKeyEvent* Event) {
  if (IsEnterKey(Event->key())) {
    if (Enter_.Release(Event)) click();
    return;
  }
  QPushButton::keyReleaseEvent(Event);
}

void TButton::focusOutEvent(QFocusEvent* Event) {
  Enter_.Forget();
  QPushButton::focusOutEvent(Event);
}
