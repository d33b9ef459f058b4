// SPDX-License-Identifier: MIT
#pragma once
// The Enter key as the button and the text fields take it.

#include <QKeyEvent>

// Return, or Enter on the keypad.
inline bool IsEnterKey(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

// The modifier keys held; the keypad flag only says where the key sits.
inline Qt::KeyboardModifiers HeldModifiers(const QKeyEvent* Event) {
  return Event->modifiers() & ~Qt::KeypadModifier;
}

// Enter acts on its release, and only when it was pressed on the same
// control with the same modifier keys. A repeated press (the key held down)
// is no new press.
class TEnterKey {
 public:
  // Notes a press of Enter; other keys pass by.
  void Press(const QKeyEvent* Event);
  // True for the release of the Enter press noted here, which it forgets.
  bool Release(const QKeyEvent* Event);
  void Forget() { Key_ = 0; }

 private:
  int Key_ = 0;  // the Enter key pressed and not yet released
  Qt::KeyboardModifiers Modifiers_;
};
