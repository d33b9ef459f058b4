// SPDX-License-Identifier: MIT
#include "EnterKey.h"

void TEnterKey::Press(const QKeyEvent* Event) {
  if (!IsEnterKey(Event->key()) || Event->isAutoRepeat()) return;
  Key_ = Event->key();
  Modifiers_ = HeldModifiers(Event);
}

bool TEnterKey::Release(const QKeyEvent* Event) {
  // A release from auto-repeat leaves the noted press standing.
  if (!IsEnterKey(Event->key()) || Event->isAutoRepeat()) return false;
  const bool Pressed = Key_ == Event->key() && Modifiers_ == HeldModifiers(Event);
  // Cleared on a mismatch too: Return pressed, keypad Enter released, then Return released gives
  // false both times.
  Key_ = 0;
  return Pressed;
}
