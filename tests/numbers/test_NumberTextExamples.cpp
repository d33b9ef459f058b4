// SPDX-License-Identifier: MIT
// The worked examples of NumberText.h. Each example's text is made from the
// very expressions checked here, and the header must list exactly these
// texts in this order, so that neither the header nor the code can drift.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

// Couples the line expected in the header with the check of the same expression. The macros below
// fill both from one source, so neither can be changed alone.
struct TExample {
  std::string Text;  // as the header writes it
  std::function<void()> Check;
};

// Equal as extended values, the sign of a zero included.
void ExpectSameValue(fpu::TExtended Got, fpu::TExtended Expected, const std::string& Example) {
  // Comparing bits tells -0 from 0, which the example with "-0" needs.
  EXPECT_TRUE(Got.SameBits(Expected)) << Example;
}

// The # operator turns the arguments into text as they are spelled, so READS(TextToReal("5."), 5)
// yields the line TextToReal("5.") == 5. Writing 5.0 instead would check the same value but no
// longer match the header.
#define READS(Expression, Value)                                                \
  TExample {                                                                    \
#Expression " == " #Value,                                                  \
        [] { ExpectSameValue(Expression, fpu::TExtended(Value), #Expression); } \
  }
// Stringizing keeps the quotes of a literal, so the expected text appears quoted in the header
// line.
#define WRITES(Expression, Text)                                  \
  TExample {                                                      \
#Expression " == " #Text, [] { EXPECT_EQ(Expression, Text); } \
  }
// The class name goes into both the text and the catch clause. An exception of another class is
// not caught here and fails the test. Quotes inside Said keep their backslashes in the header
// line, just as they are spelled in the list.
#define RAISES(Expression, Class, Said)                       \
  TExample {                                                  \
#Expression " raises " #Class " " #Said, [] {               \
      try {                                                        \
        (void)Expression;                                          \
        ADD_FAILURE() << #Expression " raised nothing";            \
      } catch (const Class& Error) {                               \
        EXPECT_EQ(Error.Message(), Said);                       \
      }                                                            \
    } \
  }

// The order counts, as the lines are compared with the header by position. A plain literal picks
// the double overload of RealToText and a nested TextToReal the extended one, which is why
// 8.871154005702815 appears twice with different last digits.
std::vector<TExample> Examples() {
  return {
      READS(TextToReal("2"), 2),
      READS(TextToReal(" -1.5e3 "), -1500),
      READS(TextToReal(".5"), 0.5),
      READS(TextToReal("5."), 5),
      READS(TextToReal("-0"), -0.0),
      READS(TextToReal("0001"), 1),
      READS(TextToReal("1e-5000"), 0),
      READS(TextToReal("0e9862"), 0),
      RAISES(TextToReal(""), EConvertError, "\"\" is an invalid float"),
      RAISES(TextToReal("1,000"), EConvertError, "\"1,000\" is an invalid float"),
      RAISES(TextToReal("1 000"), EConvertError, "\"1 000\" is an invalid float"),
      RAISES(TextToReal("1.5.2"), EConvertError, "\"1.5.2\" is an invalid float"),
      RAISES(TextToReal("0x10"), EConvertError, "\"0x10\" is an invalid float"),
      RAISES(TextToReal("Inf"), EConvertError, "\"Inf\" is an invalid float"),
      RAISES(TextToReal("1e5000"), EOverflow, "Floating point overflow"),
      RAISES(TextToReal("0e9863"), EOverflow, "Floating point overflow"),
      RAISES(TextToReal("1e2147483648"), EOverflow, "Floating point overflow"),
      WRITES(RealToText(0.0), "0"),
      WRITES(RealToText(-0.0), "-0"),
      WRITES(RealToText(100.0), "100"),
      WRITES(RealToText(0.1 + 0.2), "0.3"),
      WRITES(RealToText(1.0 / 3), "0.33333333333333"),
      WRITES(RealToText(2.0 / 3), "0.66666666666666"),
      WRITES(RealToText(-12345678901234.5), "-12345678901234.5"),
      WRITES(RealToText(123456789012345.0), "123456789012345"),
      WRITES(RealToText(-123456789012345.0), "-1.23456789012345E14"),
      WRITES(RealToText(1E15), "1E15"),
      WRITES(RealToText(0.00001), "0.00001"),
      WRITES(RealToText(0.000001), "1E-6"),
      WRITES(RealToText(1.5E300), "1.5E300"),
      WRITES(RealToText(1.23456789012345678), "1.23456789012346"),
      WRITES(RealToText(TextToReal("1.23456789012345678")), "1.23456789012345"),
      WRITES(RealToText(8.871154005702815), "8.87115400570282"),
      WRITES(RealToText(TextToReal("8.871154005702815")), "8.87115400570281"),
      WRITES(RealToText(999999999999999.9), "1E15"),
      WRITES(RealToText(TextToReal("999999999999999.9")), "999999999999999.9"),
      WRITES(RealToText(9.99999999999998E-7), "1E-6"),
      WRITES(RealToText(TextToReal("9.99999999999998E-7")), "9.99999999999998E-7"),
      WRITES(RealToText(fpu::LargestFinite), "1.18973149535723E4932"),
      WRITES(RealToText(-INFINITY), "-Inf"),
      RAISES(RealToText(NAN), EInvalidOp, "Invalid floating point operation"),
  };
}

// The example lines of the header, without their comment marker.
std::vector<std::string> HeaderExamples() {
  std::ifstream Header(NUMBER_TEXT_HEADER);
  // ASSERT_TRUE would not compile in a function that returns a value. If the file cannot be opened
  // the list stays empty, and the comparison later reports each example as missing.
  EXPECT_TRUE(Header) << NUMBER_TEXT_HEADER;
  std::vector<std::string> Lines;
  const std::string Marker = "//   ";
  for (std::string Line; std::getline(Header, Line);) {
    // Searching backwards from position 0 tests whether the line starts with the marker and the
    // call. Comment lines with another indentation or another beginning are passed over.
    if (Line.rfind(Marker + "TextToReal(", 0) == 0 || Line.rfind(Marker + "RealToText(", 0) == 0)
      Lines.push_back(Line.substr(Marker.size()));
  }
  return Lines;
}

TEST(NumberTextExamples, HoldAsTheHeaderWritesThem) {
  fpu::InitFloatingPoint();
  const TFormatSettings Saved = FormatSettings;
  // The examples hold for the default settings, where "1,000" is refused and 1.5E300 is written
  // with a point. They have to be in place before the checks run.
  FormatSettings = TFormatSettings{};
  std::vector<std::string> Texts;
  for (const TExample& Example : Examples()) {
    SCOPED_TRACE(Example.Text);
    Example.Check();
    Texts.push_back(Example.Text);
  }
  const std::vector<std::string> Header = HeaderExamples();
  // Runs to the end of the longer list, so a line missing on either side shows up as "(nothing)".
  // One inserted line shifts those after it, so the first mismatch reported is the one to look at.
  for (size_t I = 0; I < std::max(Header.size(), Texts.size()); ++I)
    EXPECT_EQ(I < Header.size() ? Header[I] : "(nothing)",
              I < Texts.size() ? Texts[I] : "(nothing)")
        << "example " << I + 1 << " of the header";
  FormatSettings = Saved;
}

}  // namespace
