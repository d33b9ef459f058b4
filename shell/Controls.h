// SPDX-License-Identifier: MIT
#pragma once
// The controls a form is built from, each a Qt widget with the behaviour the
// program's users know from it. Text crosses the boundary to the program's
// own code as UTF-8 bytes.

#include "Button.h"    // TButton, a push button
#include "Edit.h"      // TEdit, a single-line text field
#include "Label.h"     // TLabel, one line of text sized to its caption
#include "PaintBox.h"  // TPaintBox, a drawing area with a canvas
