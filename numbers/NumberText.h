// SPDX-License-Identifier: MIT
#pragma once
// Number text: the program's two conversions between texts and reals, and
// the number-format settings they use.
//
// The settings hold the locale's decimal separator D and thousand separator
// T, one ASCII character each (a locale's separator of any other kind leaves
// the default "." or ","); they are read once at start-up by ReadFormatSettings()
// and are only read afterwards (tests set them directly). The conversions
// never consult the C library's locale and never use strtold or printf:
// every digit they accept or write follows the fixed rules below, computed
// in the extended format of Extended.h, and every fault they meet is raised
// as the checked operations raise it (FloatingPoint.h).
//
// Reading, TextToReal(Text):
//   1. A text holding T anywhere (when T differs from D), or "." anywhere
//      while D is not ".", is not a number.
//   2. The first D stands for the point; a second one is not a number.
//   3. Bytes 0 to 32 (blanks and control characters) are dropped at both
//      ends; more than 255 bytes left is not a number.
//   4. What is left is [sign] mantissa [exponent]: a sign "+" or "-"; digits
//      with at most one point and at least one digit beside it; "e" or "E",
//      a sign and digits. Nothing else, not even a blank inside.
//   5. N is made from all the mantissa's digits, N = N * 10 + digit, each
//      step rounded to extended (exact up to 19 digits). The net exponent e
//      is the exponent minus the digits after the point. The value is
//      ±N * 10^e, or ±N / 10^-e, rounded once; 10^k is formed as k rounded
//      products by ten (exact up to 10^27), and a net exponent beyond 4930
//      applies 10^4930 first and then the rest.
//   A text that is not a number raises EConvertError with the message
//   "\"<the text as handed in>\" is an invalid float". A value beyond the
//   extended range (about 1.19E4932), a net exponent beyond 9862 whatever
//   the mantissa, and an exponent past 32 bits raise EOverflow ("Floating
//   point overflow"); a value too small for extended reads as a denormal or
//   zero.
//
// Writing, RealToText(Value), in one of two variants chosen by the type:
//   the extended variant (TExtended, the angle) and the double variant
//   (double, the crossing point). Both write at most 15 significant digits
//   with D as the separator, no "+" and no thousand separator:
//   - the fraction is first enlarged by ε (1.0842021725E-19 extended,
//     2.2204460493E-16 double), so that one lying just below a halfway point
//     rounds up, and the digits are rounded half up;
//   - the fixed form is rounded at the 15th decimal or at the 17th
//     (extended) or 15th (double) significant digit, whichever comes first,
//     then cut to 16 characters (17 with a "-") without rounding, and its
//     trailing zeros are dropped;
//   - the scientific form, "d.ddddddddddddddE[-]x" with 15 significant
//     digits and its trailing zeros dropped, is written for a value below
//     0.00001 (zero excepted) and for one whose separator would come after
//     the 16th character: from 10^15 on, and from 10^14 on when negative;
//   - in the double variant a value below 0.00001 that lies below a power
//     of ten by less than 2.2204460493E-15 of it is written as the power.
//   Infinities are written "+Inf" and "-Inf"; a NaN raises EInvalidOp.
//
// Worked examples, with "." as D and "," as T (each asserted by a test):
//   TextToReal("2") == 2
//   TextToReal(" -1.5e3 ") == -1500
//   TextToReal(".5") == 0.5
//   TextToReal("5.") == 5
//   TextToReal("-0") == -0.0
//   TextToReal("0001") == 1
//   TextToReal("1e-5000") == 0
//   TextToReal("0e9862") == 0
//   TextToReal("") raises EConvertError "\"\" is an invalid float"
//   TextToReal("1,000") raises EConvertError "\"1,000\" is an invalid float"
//   TextToReal("1 000") raises EConvertError "\"1 000\" is an invalid float"
//   TextToReal("1.5.2") raises EConvertError "\"1.5.2\" is an invalid float"
//   TextToReal("0x10") raises EConvertError "\"0x10\" is an invalid float"
//   TextToReal("Inf") raises EConvertError "\"Inf\" is an invalid float"
//   TextToReal("1e5000") raises EOverflow "Floating point overflow"
//   TextToReal("0e9863") raises EOverflow "Floating point overflow"
//   TextToReal("1e2147483648") raises EOverflow "Floating point overflow"
//   RealToText(0.0) == "0"
//   RealToText(-0.0) == "-0"
//   RealToText(100.0) == "100"
//   RealToText(0.1 + 0.2) == "0.3"
//   RealToText(1.0 / 3) == "0.33333333333333"
//   RealToText(2.0 / 3) == "0.66666666666666"
//   RealToText(-12345678901234.5) == "-12345678901234.5"
//   RealToText(123456789012345.0) == "123456789012345"
//   RealToText(-123456789012345.0) == "-1.23456789012345E14"
//   RealToText(1E15) == "1E15"
//   RealToText(0.00001) == "0.00001"
//   RealToText(0.000001) == "1E-6"
//   RealToText(1.5E300) == "1.5E300"
//   RealToText(1.23456789012345678) == "1.23456789012346"
//   RealToText(TextToReal("1.23456789012345678")) == "1.23456789012345"
//   RealToText(8.871154005702815) == "8.87115400570282"
//   RealToText(TextToReal("8.871154005702815")) == "8.87115400570281"
//   RealToText(999999999999999.9) == "1E15"
//   RealToText(TextToReal("999999999999999.9")) == "999999999999999.9"
//   RealToText(9.99999999999998E-7) == "1E-6"
//   RealToText(TextToReal("9.99999999999998E-7")) == "9.99999999999998E-7"
//   RealToText(fpu::LargestFinite) == "1.18973149535723E4932"
//   RealToText(-INFINITY) == "-Inf"
//   RealToText(NAN) raises EInvalidOp "Invalid floating point operation"

#include <string>

#include "Extended.h"

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
};

extern TFormatSettings FormatSettings;

// Fills FormatSettings from the locale for numbers (LC_NUMERIC as the C
// library resolves it from LC_ALL, LC_NUMERIC and LANG) without changing the
// process's own locale.
void ReadFormatSettings();

// The settings for a locale's two separators as texts, UTF-8 (the C
// library's, or a browser's): each is taken only when it is one ASCII
// character, otherwise the default stays. ReadFormatSettings applies it to
// the C library's; a caller without that locale sets FormatSettings with it.
//   FormatSettingsFrom(",", ".")          == {',', '.'}
//   FormatSettingsFrom("\u066B", "\u066C") == {'.', ','}  (two bytes each)
TFormatSettings FormatSettingsFrom(const char* DecimalSeparator, const char* ThousandSeparator);

fpu::TExtended TextToReal(const std::string& Text);  // raises EConvertError, or EOverflow
std::string RealToText(fpu::TExtended Value);        // the extended variant
std::string RealToText(double Value);                // the double variant

// The longest text RealToText writes, as "-1.23456789012345E-4951".
inline constexpr int MaxRealTextLength = 23;

// The same texts written into Out, which has room for MaxRealTextLength
// characters, with nothing allocated; returns the end of the text.
char* RealToText(fpu::TExtended Value, char* Out);
char* RealToText(double Value, char* Out);
