// SPDX-License-Identifier: MIT
// The number text's results as recorded on x86 before its arithmetic moved
// into portable code: readings (the value's bits, or the failure) under four
// kinds of settings, and the writings of both variants, for the tables' and
// the corners' texts and values and for random ones from a fixed seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ExtendedLiteral.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "RecordedTable.h"

namespace {

using recorded::Escape;
using recorded::Hex;

// An extended value as its sign-and-exponent word and its significand.
std::string ExtendedBits(fpu::TExtended V) {
  // Fixed widths put the dot at index 4, and ExtendedFromBits relies on that. 1.0 has the word
  // 3FFF and a significand of 8 followed by fifteen zeros.
  return Hex(V.SignExponent(), 4) + "." + Hex(V.Significand(), 16);
}
// The inverse of ExtendedBits. Working on bits instead of decimal text brings back NaNs, denormals
// and unusual patterns unchanged.
fpu::TExtended ExtendedFromBits(const std::string& Field) {
  const std::uint16_t SignExponent =
      static_cast<std::uint16_t>(std::stoul(Field.substr(0, 4), nullptr, 16));
  const std::uint64_t Significand = std::stoull(Field.substr(5), nullptr, 16);
  return fpu::TExtended::FromBits(SignExponent, Significand);
}
std::string DoubleBits(double V) {
  std::uint64_t Bits;
  // Copies the eight bytes as they are; a conversion would change the value, and a NaN would lose
  // its pattern.
  std::memcpy(&Bits, &V, 8);
  return Hex(Bits, 16);
}
double DoubleFromBits(const std::string& Field) {
  const std::uint64_t Bits = std::stoull(Field, nullptr, 16);
  double V;
  std::memcpy(&V, &Bits, 8);
  return V;
}

// Turns either outcome into one field, so a failure is recorded and compared just like a value.
// The exception is fetched inside the handler, the place where current_exception refers to it.
std::string Read(const std::string& Text) {
  try {
    return ExtendedBits(TextToReal(Text));
  } catch (...) {
    return recorded::FailureField(std::current_exception());
  }
}
// The argument type selects the overload of RealToText, so a double and an extended value each
// reach their own variant through the same code.
template <typename Real>
std::string Write(Real V) {
  try {
    return Escape(RealToText(V));
  } catch (...) {
    return recorded::FailureField(std::current_exception());
  }
}

// The separators each reading runs under: the default pair, a comma locale's,
// one with a blank for the thousands, and one pair whose two are the same.
const TFormatSettings Settings[] = {{'.', ','}, {',', '.'}, {',', ' '}, {'.', '.'}};

// --- the cases, made when recording -----------------------------------------

std::vector<std::string> CornerTexts() {
  // Many entries come in pairs around a limit: 18446744073709551615 and its successor lie on
  // either side of 2^64, and a 1 with 254 or 255 zeros has 255 or 256 characters. Others sit at
  // the largest value, the smallest denormal and the exponent limit. Each text is read under all
  // four pairs of separators.
  std::vector<std::string> Texts = {
      "2",
      " -1.5e3 ",
      ".5",
      "5.",
      "-0",
      "0001",
      "1e-5000",
      "0e9862",
      "",
      "1,000",
      "1 000",
      "1.5.2",
      "0x10",
      "Inf",
      "NaN",
      "1e5000",
      "0e9863",
      "1e2147483648",
      "1e2147483647",
      "-1e-2147483648",
      "1e99999999999999999999",
      "1e99999999999999999999x",
      "1,5",
      "1.5",
      "abc",
      ",5",
      "5,",
      "-,5",
      "-.5",
      "+5",
      "1E-2",
      "1e",
      "1e+",
      "e5",
      "--5",
      "+-5",
      "-",
      ".",
      ",",
      "+",
      "\t7\t",
      "\n3,25\r\n",
      "1\xA0"
      "000",
      "1 e3",
      "1e 3",
      "1e3.",
      "1e+-3",
      "5e-0",
      "0,000",
      "1e4932",
      "-1e4932",
      "1.1897314953572317650e4932",
      "1.18973149535723176502e4932",
      "1.18973149535723176508e4932",
      "1.2e4932",
      "1000e4930",
      "1e-4951",
      "3.6e-4951",
      "3.7e-4951",
      "1e-4952",
      "1.8e-4951",
      "1e-4940",
      "0e-9862",
      "0e-9863",
      "1e-9863",
      "0.0e9863",
      "0.00e9865",
      "0.1e9863",
      "1e400",
      "1e-400",
      "1e308",
      "1.8e308",
      "1e-320",
      "12345678901234567890",
      "18446744073709551615",
      "18446744073709551616",
      "9999999999999999999",
      "9999999999999999999.5",
      "99999999999999999999",
      "0.1",
      "0.2",
      "0.3",
      "263670813.0337e-6",
      "123456789012345678901234567890",
      "0.000000000000000000000000000001",
      "1e27",
      "1e28",
      "1e-27",
      "1e-28",
      "1e4930",
      "1e4931",
      "-0e0",
      "+0.0e-0",
      "00000000000000000000000000001",
      "1" + std::string(254, '0'),
      "1" + std::string(255, '0'),
      " " + std::string(255, '9') + " ",
      "1" + std::string(100, '0') + "e-9862",
      "0." + std::string(300, '0') + "1",
  };
  return Texts;
}

// Each case is drawn from one generator, so adding, removing or moving a single draw changes the
// cases after it. A finished table does not depend on this, because it stores the inputs
// themselves.
class TCaseMaker {
 public:
  explicit TCaseMaker(std::uint64_t Seed) : Random_(Seed) {}

  std::uint64_t Next() { return Random_(); }
  // Gives 0 to N - 1. N must not be 0, as it is the divisor.
  unsigned Below(unsigned N) { return static_cast<unsigned>(Random_() % N); }

  std::string Digits(unsigned Count) {
    std::string S;
    for (unsigned I = 0; I < Count; ++I) S += static_cast<char>('0' + Below(10));
    return S;
  }

  // A text as a person or a program might type it: a sign, digits with a
  // point, an exponent, blanks around, now and then a stray character.
  std::string Text() {
    std::string S;
    if (Below(6) == 0) S += Below(2) ? " " : "\t";
    // The values 0 and 3 add nothing, so about half of the texts carry no sign.
    const unsigned Sign = Below(4);
    if (Sign == 1) S += '-';
    if (Sign == 2) S += '+';
    // One text in eight may get up to 39 digits before the point and another one in eight up to 39
    // after it; otherwise each part has at most 7.
    const unsigned Long = Below(8);
    const unsigned Whole = Long == 0 ? Below(40) : Below(8);
    const unsigned Fraction = Long == 1 ? Below(40) : Below(3) ? Below(8) : 0;
    S += Digits(Whole);
    // A point may also appear with no digits after it. When Whole is 0 too, the text has no
    // mantissa digits at all and records a refusal.
    if (Fraction || Below(4) == 0) S += '.' + Digits(Fraction);
    if (Below(3) == 0) {
      S += Below(2) ? 'e' : 'E';
      const unsigned ExponentSign = Below(3);
      if (ExponentSign == 1) S += '-';
      if (ExponentSign == 2) S += '+';
      const unsigned Range = Below(6);
      // 4900 to 4979 lies around the limit of the extended range and 290 to 329 around that of the
      // double range; the remaining draws are broader or small.
      unsigned E = Range == 0   ? 4900 + Below(80)
                   : Range == 1 ? 290 + Below(40)
                   : Range == 2 ? Below(5000)
                                : Below(30);
      S += std::to_string(E);
    }
    // The position runs from 0 to the length inclusive, so the character can land at the end and
    // an empty text is no special case.
    if (Below(20) == 0) S.insert(Below(static_cast<unsigned>(S.size()) + 1), 1, ",. x-e"[Below(6)]);
    if (Below(6) == 0) S += Below(2) ? " " : "\r\n";
    return S;
  }

  // An extended pattern: mostly numbers near 1, the others over the whole
  // range, the denormals, infinities and NaNs, and patterns the unit refuses.
  fpu::TExtended Extended() {
    const unsigned Kind = Below(16);
    std::uint16_t Exponent;
    // A normal extended number stores its leading 1 explicitly, so the top bit is set here and the
    // kinds that need another pattern change it afterwards.
    std::uint64_t Significand = Next() | (1ULL << 63);
    if (Kind < 8) {
      // Biased exponents 16313 to 16452, which means magnitudes from 2^-70 to below 2^70.
      Exponent = static_cast<std::uint16_t>(16383 - 70 + Below(140));
    } else if (Kind < 11) {
      // Stops at 0x7FFE, because 0x7FFF is kept for infinities and NaNs.
      Exponent = static_cast<std::uint16_t>(Below(0x7FFF));
    } else if (Kind == 11) {
      Exponent = 0;
      // A shift of at most 63 leaves the former top bit somewhere in the word, so the significand
      // never becomes zero.
      Significand >>= Below(64);
    } else if (Kind == 12) {
      Exponent = 0x7FFF;
      // With the top bit alone the pattern is an infinity; random bits below it make it a NaN.
      if (Below(2)) Significand = 1ULL << 63;
    } else if (Kind == 13) {
      Exponent = static_cast<std::uint16_t>(1 + Below(0x7FFE));
      Significand &= ~(1ULL << 63);  // an unnormal
    } else {
      // Short decimals: a few digits over a power of ten.
      const fpu::TExtended N = fpu::TExtended::FromUInt64(Below(1000000));
      // Powers up to 10^19 are exact, since they stay below 2^64. The value is therefore rounded
      // once, in the final division or multiplication.
      fpu::TExtended P = 1.0;
      for (unsigned I = Below(20); I > 0; --I) P = fpu::Mul(P, 10.0);
      fpu::TExtended V = Below(2) ? fpu::Div(N, P) : fpu::Mul(N, P);
      if (Below(2)) V = -V;
      return V;
    }
    // The highest bit of the word is the sign. Short decimals have returned already, with a sign
    // drawn on their own.
    if (Below(2)) Exponent |= 0x8000;
    return fpu::TExtended::FromBits(Exponent, Significand);
  }

  double Double() {
    const unsigned Kind = Below(8);
    // Raw bits can be any double, NaNs and infinities included.
    if (Kind == 0) {
      std::uint64_t Bits = Next();
      double V;
      std::memcpy(&V, &Bits, 8);
      return V;
    }
    if (Kind < 4) {
      // Short decimals, as typed.
      return std::stod((Below(2) ? "-" : "") + Digits(1 + Below(16)) + "e" +
                       std::to_string(static_cast<int>(Below(50)) - 30));
    }
    const std::uint64_t Field = 1023 - 60 + Below(120);
    // Puts 52 random fraction bits, the biased exponent and a random sign together. Field runs
    // from 963 to 1082, so the magnitudes lie between 2^-60 and 2^60.
    std::uint64_t Bits = (Next() >> 12) | (Field << 52) | (Below(2) ? 1ULL << 63 : 0);
    double V;
    std::memcpy(&V, &Bits, 8);
    return V;
  }

 private:
  std::mt19937_64 Random_;
};

std::string SettingsField(const TFormatSettings& S) {
  return Escape(std::string{S.DecimalSeparator, S.ThousandSeparator});
}
// Undoes SettingsField; the field has to hold two characters, the decimal separator first.
TFormatSettings SettingsFromField(const std::string& Field) {
  const std::string S = recorded::Unescape(Field);
  return {S[0], S[1]};
}

// Builds one line of four fields for each case: kind, separators, input and result. It overwrites
// the global FormatSettings on the way and leaves restoring it to the caller.
std::vector<std::string> MakeTable() {
  std::vector<std::string> Lines;
  TCaseMaker Maker(20261225);
  auto AddReading = [&](const std::string& Text, const TFormatSettings& S) {
    // Has to come before Read in the next statement, which works under the settings in force.
    FormatSettings = S;
    Lines.push_back(recorded::Join({"read", SettingsField(S), Escape(Text), Read(Text)}));
  };
  for (const std::string& Text : CornerTexts())
    for (const TFormatSettings& S : Settings) AddReading(Text, S);
  for (int I = 0; I < 4000; ++I) {
    const TFormatSettings& S = Settings[Maker.Below(4)];
    std::string Text = Maker.Text();
    // About seven points in eight become the decimal separator in use, so most texts stay readable
    // under a comma. The rest keep a point that these settings may refuse.
    for (char& C : Text)
      if (C == '.' && Maker.Below(8)) C = S.DecimalSeparator;
    AddReading(Text, S);
  }
  auto AddExtended = [&](fpu::TExtended V) {
    // The first two pairs are enough for writing: the other two repeat their decimal separators.
    FormatSettings = Settings[Maker.Below(2)];
    Lines.push_back(
        recorded::Join({"writeX", SettingsField(FormatSettings), ExtendedBits(V), Write(V)}));
  };
  auto AddDouble = [&](double V) {
    FormatSettings = Settings[Maker.Below(2)];
    Lines.push_back(
        recorded::Join({"writeD", SettingsField(FormatSettings), DoubleBits(V), Write(V)}));
  };
  for (fpu::TExtended V : {0.0_x,
                           -0.0_x,
                           100.0_x,
                           fpu::Div(1.0, 3.0),
                           fpu::Div(2.0, 3.0),
                           -12345678901234.5_x,
                           123456789012345.0_x,
                           -123456789012345.0_x,
                           1E15_x,
                           0.00001_x,
                           0.000001_x,
                           1.5E300_x,
                           1.23456789012345678_x,
                           8.871154005702815_x,
                           999999999999999.9_x,
                           9.99999999999998E-7_x,
                           1.18973149535723176502e4932_x,
                           1e-4950_x,
                           3.6451995318824746025e-4951_x,
                           fpu::Add(0.1_x, 0.2_x),
                           1e14_x,
                           -1e14_x,
                           fpu::Sub(1e15_x, 1.0),
                           -fpu::Sub(1e14_x, 1.0),
                           0.000009999999999999999_x,
                           0.5_x,
                           1.5_x,
                           2.5_x}) {
    AddExtended(V);
    AddDouble(fpu::ToDouble(V).Result);
  }
  // Adds the ends of the double range: the largest value, the smallest denormal 4.9e-324 and the
  // smallest normal number 2.2250738585072014e-308.
  for (double V : {0.1 + 0.2, 1.0 / 3, 8.871154005702815, 999999999999999.9, 9.99999999999998E-7,
                   1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, 1e-5, 1e-6,
                   9.9999999999999995e-7, 9.999999999999999e-6, 123456789012345.6})
    AddDouble(V);
  for (int I = 0; I < 3000; ++I) AddExtended(Maker.Extended());
  for (int I = 0; I < 3000; ++I) AddDouble(Maker.Double());
  return Lines;
}

// --- the table ----------------------------------------------------------------

constexpr const char* TablePath = RECORDED_NUMBER_TEXT;

TEST(RecordedNumberText, EveryReadingAndWritingAsRecorded) {
  fpu::InitFloatingPoint();
  const TFormatSettings Saved = FormatSettings;
  // In recording mode the table is written from the present results and nothing is compared, so
  // the test counts as skipped and not as passed.
  if (recorded::Recording()) {
    recorded::WriteTable(TablePath,
                         "# SPDX-License-Identifier: MIT\n"
                         "# The number text's results, recorded on x86-64 (x87 extended).\n"
                         "# read   D T  text  bits of the value (sign-exponent.significand) or "
                         "failure\n"
                         "# writeX D T  bits of the extended value  text or failure\n"
                         "# writeD D T  bits of the double          text or failure\n",
                         MakeTable());
    // Restored before the skip, because GTEST_SKIP returns from the test.
    FormatSettings = Saved;
    GTEST_SKIP() << "recorded " << TablePath;
  }
  int Checked = 0;
  for (const std::string& Line : recorded::ReadTable(TablePath)) {
    const std::vector<std::string> F = recorded::Split(Line);
    ASSERT_EQ(F.size(), 4u) << Line;
    // The settings belong to the line and must be in force before the reading or writing below.
    FormatSettings = SettingsFromField(F[1]);
    std::string Got;
    if (F[0] == "read")
      Got = Read(recorded::Unescape(F[2]));
    else if (F[0] == "writeX")
      Got = Write(ExtendedFromBits(F[2]));
    else if (F[0] == "writeD")
      Got = Write(DoubleFromBits(F[2]));
    else
      FAIL() << Line;
    // Compares the fields as text, so a recorded failure has to occur again as the same failure
    // and a value has to match in each bit.
    EXPECT_EQ(Got, F[3]) << Line;
    ++Checked;
  }
  FormatSettings = Saved;
  // Without this a table with no lines would pass, as the loop would never compare anything.
  EXPECT_GT(Checked, 0) << "an empty table";
}

}  // namespace
