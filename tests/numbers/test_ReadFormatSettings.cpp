// SPDX-License-Identifier: MIT
// The separators read from locales whose own are not one ASCII character:
// what the program then reads and writes. The locales are made by the test
// set-up (make_locales.sh) into a folder of the build and found through
// LOCPATH.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "ScopedEnvironment.h"

namespace {

class GeneratedLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    fpu::InitFloatingPoint();
    setenv("LOCPATH", LINES_LOCALE_DIR, 1);
  }
  void TearDown() override { FormatSettings = TFormatSettings{}; }

  // Reads the settings under Name; false when the set-up could not make it.
  bool ReadUnder(const char* Name) {
    locale_t L = newlocale(LC_NUMERIC_MASK, Name, static_cast<locale_t>(0));
    if (!L) return false;
    freelocale(L);
    setenv("LC_ALL", Name, 1);
    FormatSettings = TFormatSettings{'#', '#'};
    ReadFormatSettings();
    return true;
  }

  static bool IsAscii(const std::string& Text) {
    for (unsigned char C : Text)
      if (C >= 0x80) return false;
    return true;
  }
  static bool Fails(const std::string& Text) {
    try {
      TextToReal(Text);
    } catch (const EConvertError&) {
      return true;
    }
    return false;
  }

  TScopedEnvironment Environment{"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};
};

// Where the tests must run (scripts/test.sh, and so CI), a locale that
// cannot be made is a failure; elsewhere the test says it is skipped.
#define READ_UNDER_OR_SKIP(Name)                                                          \
  do {                                                                                    \
    if (!ReadUnder(Name)) {                                                               \
      if (std::getenv("LINES_LOCALES_REQUIRED")) FAIL() << "no locale " << Name;          \
      GTEST_SKIP() << "the locale " << Name << " could not be made in " LINES_LOCALE_DIR; \
    }                                                                                     \
  } while (false)

TEST_F(GeneratedLocale, ATwoByteDecimalSeparatorLeavesThePoint) {
  // ps_AF: the decimal separator U+066B, the thousand separator U+066C.
  READ_UNDER_OR_SKIP("ps_AF.UTF-8");
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings.ThousandSeparator, ',');
  EXPECT_EQ(TextToReal("1.5"), 1.5);
  EXPECT_EQ(TextToReal(".25"), 0.25);
  EXPECT_TRUE(Fails("1\u066B5"));
  EXPECT_TRUE(Fails("1,5"));
  EXPECT_TRUE(Fails("1\u066C000"));
  // π/4, as the angle of m = 1 and p = 0 is written: whole characters only.
  const std::string Angle = RealToText(fpu::ArcTan2(1.0, 1.0));
  EXPECT_EQ(Angle, "0.78539816339744");
  EXPECT_TRUE(IsAscii(Angle));
  EXPECT_EQ(RealToText(-2.5), "-2.5");
}

TEST_F(GeneratedLocale, AThreeByteThousandSeparatorGivesWayToTheDecimalComma) {
  // fr_FR: the decimal separator ",", the thousand separator U+202F.
  READ_UNDER_OR_SKIP("fr_FR.UTF-8");
  EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
  // Its default, the comma too: never written, and not looked for when it
  // equals the decimal separator.
  EXPECT_EQ(FormatSettings.ThousandSeparator, ',');
  EXPECT_EQ(TextToReal("1,5"), 1.5);
  EXPECT_EQ(TextToReal("-0,25"), -0.25);
  EXPECT_TRUE(Fails("1.5"));
  EXPECT_TRUE(Fails("1\u202F000"));
  EXPECT_TRUE(Fails("1,000,5"));
  EXPECT_EQ(RealToText(0.5), "0,5");
  const std::string Angle = RealToText(fpu::ArcTan2(1.0, 1.0));
  EXPECT_EQ(Angle, "0,78539816339744");
  EXPECT_TRUE(IsAscii(Angle));
}

// A caller without the C library's locale (a page, from its browser's
// separators) gets the same rule: one ASCII character or the default.
TEST(FormatSettingsFrom, TakesASeparatorOnlyWhenItIsOneAsciiCharacter) {
  const struct {
    const char *Decimal, *Thousand;
    TFormatSettings Expected;
  } Cases[] = {
      {",", ".", {',', '.'}},           {".", ",", {'.', ','}},
      {",", "\u202F", {',', ','}},       // fr: a narrow no-break space, three bytes
      {"\u066B", "\u066C", {'.', ','}},  // ps: two bytes each
      {",", "'", {',', '\''}},          {"", "", {'.', ','}},
      {nullptr, nullptr, {'.', ','}},   {",,", " ", {'.', ' '}},
  };
  for (const auto& C : Cases) {
    const TFormatSettings Got = FormatSettingsFrom(C.Decimal, C.Thousand);
    EXPECT_EQ(Got.DecimalSeparator, C.Expected.DecimalSeparator)
        << (C.Decimal ? C.Decimal : "null");
    EXPECT_EQ(Got.ThousandSeparator, C.Expected.ThousandSeparator)
        << (C.Thousand ? C.Thousand : "null");
  }
}

}  // namespace
