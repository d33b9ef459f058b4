// SPDX-License-Identifier: MIT
#pragma once
// Number text: the program's two conversions between texts and reals, and
// the number-format settings they use.
//
// The settings hold the locale's decimal and thousand separator, one byte
// each; they are read once at start-up by ReadFormatSettings() and are only
// read afterwards (tests set them directly). The conversions never consult
// the C library's locale and never use strtold or printf: every digit they
// accept or write follows the fixed rules below, computed on the x87 unit in
// extended precision through the checked operations of the shell.

#include <string>

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};

extern TFormatSettings FormatSettings;

// Fills FormatSettings from the locale for numbers (LC_NUMERIC as the C
// library resolves it from LC_ALL, LC_NUMERIC and LANG) without changing the
// process's own locale.
void ReadFormatSettings();

long double TextToReal(const std::string& Text);  // raises EConvertError, or EOverflow
std::string RealToText(long double Value);        // the extended variant
std::string RealToText(double Value);             // the double variant
