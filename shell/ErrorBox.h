// SPDX-License-Identifier: MIT
#pragma once
// The error box: the modal box in which the failure reporting shows a
// failure's message and asks whether to go on or to end the program.
//
//   ErrorBoxText("Division by zero")
//     == "Division by zero.\r\rPress OK to ignore and risk data corruption.\r"
//        "Press Cancel to kill the program."

#include <string>

class QWidget;

// The box's text for a failure's message: the message with a period added
// unless it is empty or already ends in one, then an empty line and the two
// instructions. The line breaks are single carriage returns.
std::string ErrorBoxText(const std::string& Message);

// Flags of ShowMessageBox, combined by adding them: Cancel beside OK, and
// the error icon. The failure reporting asks for both.
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_ICONERROR = 16;

// The answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Shows Text (UTF-8, always as plain text, each carriage return a line break)
// in a box captioned Caption, modal over the whole application and placed
// over Parent, and waits for the answer: IDOK for "&OK" (the default button,
// O its access key), IDCANCEL for "Cancel", for Escape, for closing the box
// and for a box whose loop ended without an answer. The buttons stand in
// this order whatever the desktop's habit.
int ShowMessageBox(QWidget* Parent, const std::string& Text, const std::string& Caption, int Flags);
