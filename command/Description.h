// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader is told the drawing shows after a command, the same
// on every window: both lines in the numbers as the window writes them.
//
//   DrawingDescription({2, 1, 1, 3}, false)
//       == "зелёная прямая y = 2x + 1, красная прямая y = x + 3"
//   DrawingDescription({-1, 0, 0, -0.5}, true)
//       == "зелёная прямая y = -x, красная прямая y = -0.5;"
//          " прямые прежних команд остаются"

#include <string>

#include "Enter.h"

// EarlierLines: the drawing still shows lines of earlier commands.
std::string DrawingDescription(const TEnterLines& Lines, bool EarlierLines);
