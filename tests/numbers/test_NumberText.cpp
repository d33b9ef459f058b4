// SPDX-License-Identifier: MIT
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "BigInteger.h"
#include "Exceptions.h"
#include "ExtendedLiteral.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "ScopedEnvironment.h"

namespace {

// Exercises TextToReal, RealToText and ReadFormatSettings against fixed tables, random values and
// exact big-integer arithmetic. All three work through the global FormatSettings, so a test first
// assigns one of the two settings here, or sets locale variables and calls ReadFormatSettings, and
// only then converts. SettingsA has a decimal comma with a non-breaking space for thousands,
// SettingsB a decimal point with a comma. The fixture saves and restores that global around each
// test. Reading is checked first, then writing, including texts that make the round trip through
// both functions, then the choice of separators from the environment.
constexpr TFormatSettings SettingsA{',', '\xA0'};
constexpr TFormatSettings SettingsB{'.', ','};

class NumberTextTest : public ::testing::Test {
 protected:
  // The floating-point state is set up before each test, ahead of the first conversion. The tests
  // overwrite the global FormatSettings, so a copy is taken here for TearDown to put back. A
  // derived fixture that overrides SetUp must call this one, or TearDown would restore a copy that
  // was never taken.
  void SetUp() override {
    fpu::InitFloatingPoint();
    Saved = FormatSettings;
  }
  void TearDown() override { FormatSettings = Saved; }

  // The message must quote Text exactly as passed, surrounding blanks included, even though
  // reading trims them. An exception of another type is not caught here and fails the test through
  // the framework.
  static void ExpectInvalidFloat(const std::string& Text) {
    try {
      TextToReal(Text);
      ADD_FAILURE() << "read \"" << Text << "\"";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), "\"" + Text + "\" is an invalid float");
    }
  }
  static void ExpectOverflow(const std::string& Text) {
    try {
      TextToReal(Text);
      ADD_FAILURE() << "read \"" << Text << "\"";
    } catch (const EOverflow& E) {
      EXPECT_EQ(E.Message(), "Floating point overflow");
    }
  }
  // Exactly the value, the sign of a zero included.
  static void ExpectReads(const std::string& Text, fpu::TExtended Expected) {
    // Declared outside the assertion because the assignment happens inside ASSERT_NO_THROW, and
    // the value is needed after it. If TextToReal throws, the assertion returns from this helper
    // only, so the calling test goes on with its next text.
    fpu::TExtended Got = 0.0;
    ASSERT_NO_THROW(Got = TextToReal(Text)) << "\"" << Text << "\"";
    EXPECT_EQ(Got, Expected) << "\"" << Text << "\"";
    // A comparison by value takes 0 and -0 as equal, so the sign needs a check of its own. Without
    // it " -0 " could read as plain 0 unnoticed.
    EXPECT_EQ(Got.Negative(), Expected.Negative()) << "\"" << Text << "\"";
  }

  TFormatSettings Saved;
};

// Turns an expected text written with a point into the one for the given separator. Every point is
// replaced, which is right only because the expected texts hold at most one and never group
// thousands.
std::string WithSeparator(std::string Text, char Separator) {
  for (char& C : Text)
    if (C == '.') C = Separator;
  return Text;
}

// --- Reading ----------------------------------------------------------------

TEST_F(NumberTextTest, ReadsUnderBothSettings) {
  using R = std::optional<fpu::TExtended>;  // nullopt: not a number
  const R No = std::nullopt;
  // A is the expected result under SettingsA and B under SettingsB. "1,5" is 1.5 under A but
  // refused under B, where the comma is the thousand separator. "1.5" is refused under A although
  // the point is neither of A's separators.
  struct Case {
    std::string Text;
    R A, B;
  };
  // Literals with \xA0 are split in two because a hexadecimal escape takes in every hex digit that
  // follows it: "\xA0000" would be one oversized character rather than a space and three zeros.
  const Case Cases[] = {
      {"1,5", 1.5_x, No},
      {"1.5", No, 1.5_x},
      {" 2 ", 2.0_x, 2.0_x},
      {"", No, No},
      {"1e3", 1000.0_x, 1000.0_x},
      {"1E3", 1000.0_x, 1000.0_x},
      {"1e+3", 1000.0_x, 1000.0_x},
      {"abc", No, No},
      {",5", 0.5_x, No},
      {".5", No, 0.5_x},
      {"5,", 5.0_x, No},
      {"5.", No, 5.0_x},
      {"-,5", -0.5_x, No},
      {"-.5", No, -0.5_x},
      {"+5", 5.0_x, 5.0_x},
      {"1E-2", 0.01_x, 0.01_x},
      {"1,5e3", 1500.0_x, No},
      {"1.5e3", No, 1500.0_x},
      {"1,2,3", No, No},
      {"1 000", No, No},
      {"0001", 1.0_x, 1.0_x},
      {"\t7\t", 7.0_x, 7.0_x},
      {" -0 ", -0.0_x, -0.0_x},
      {"1e", No, No},
      {"1e+", No, No},
      {"e5", No, No},
      {"--5", No, No},
      {"+-5", No, No},
      {"-", No, No},
      {".", No, No},
      {",", No, No},
      {"0x10", No, No},
      {"$10", No, No},
      {"Inf", No, No},
      {"NaN", No, No},
      // The separator is replaced before trimming, and only its first
      // occurrence; the thousand separator is refused anywhere.
      {"\n3,25\r\n", 3.25_x, No},
      {"1\xA0"
       "000",
       No, No},
      {"2,5\xA0", No, No},
      {"\xA0"
       "2",
       No, No},
      {"1e-3", 0.001_x, 0.001_x},
      {"-1,5E+2", -150.0_x, No},
      {"1.5E+2.", No, No},
      {"1 e3", No, No},
      {"1e 3", No, No},
      {"1e3.", No, No},
      {"1e+-3", No, No},
      {"+", No, No},
      {"5e-0", 5.0_x, 5.0_x},
      {"0,000", 0.0_x, No},
  };
  for (const TFormatSettings& Settings : {SettingsA, SettingsB}) {
    FormatSettings = Settings;
    const bool IsA = Settings.DecimalSeparator == ',';
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(IsA ? "A: \"" : "B: \"") + C.Text + "\"");
      const R& Expected = IsA ? C.A : C.B;
      if (Expected)
        ExpectReads(C.Text, *Expected);
      else
        ExpectInvalidFloat(C.Text);
    }
  }
}

// The limit is 255 characters after trimming, and a sign or a point counts towards it. So 255 ones
// pass with blanks around them, but "-" and 255 ones make 256 and are refused. Likewise "0." with
// 253 zeros is exactly 255 characters and reads as zero, while one more zero is too long even
// though the value is the same.
TEST_F(NumberTextTest, LengthLimitCountsOnlyWhatTrimmingLeaves) {
  FormatSettings = SettingsB;
  const std::string Ones(255, '1');
  const fpu::TExtended Got = TextToReal("  \t" + Ones + "\n ");
  const fpu::TExtended About = 1.1111111111111111111e254_x;
  EXPECT_LT(RelativeError(Got, About), 1e-17_x);
  ExpectInvalidFloat(std::string(256, '1'));
  ExpectInvalidFloat("-" + Ones);
  ExpectReads("0." + std::string(253, '0'), 0.0_x);
  ExpectInvalidFloat(" 0." + std::string(254, '0') + " ");
}

TEST_F(NumberTextTest, ExtremeMagnitudes) {
  FormatSettings = SettingsB;
  // Twenty digits still fit 64 bits exactly.
  ExpectReads("12345678901234567890", 12345678901234567890.0_x);
  EXPECT_EQ(RealToText(fpu::StoreDouble(TextToReal("12345678901234567890"))),
            "1.23456789012346E19");

  // 1e-400 lies within the extended range but below the smallest double, about 4.9E-324, so
  // storing it gives 0 without an exception. The opposite end differs: 1e400 also reads well, yet
  // storing it as a double raises EOverflow.
  const fpu::TExtended Tiny = TextToReal("1e-400");
  EXPECT_GT(Tiny, 0.0_x);
  EXPECT_LT(RelativeError(Tiny, 1e-400_x), 1e-15_x);
  EXPECT_EQ(fpu::StoreDouble(Tiny), 0.0);
  ExpectReads("1e-5000", 0.0_x);
  ExpectReads("-1e-5000", -0.0_x);
  EXPECT_GT(TextToReal("1e-4940"), 0.0_x);  // a denormal, silently

  const fpu::TExtended Huge = TextToReal("1e400");
  EXPECT_LT(RelativeError(Huge, 1e400_x), 1e-15_x);
  EXPECT_THROW(fpu::StoreDouble(Huge), EOverflow);
  // The largest finite extended value is about 1.1897E4932, so 1e4932 still fits and 1.2e4932 does
  // not.
  EXPECT_GT(TextToReal("1e4932"), 1e4931_x);
  ExpectOverflow("1e5000");
  ExpectOverflow("-1e5000");
  ExpectOverflow("1.2e4932");
  ExpectOverflow("1000e4930");

  // The net exponent, not the value, decides whether a power of ten overflows.
  ExpectReads("0e9862", 0.0_x);
  ExpectReads("0e-9862", 0.0_x);
  ExpectOverflow("0e9863");
  ExpectOverflow("0e-9863");
  ExpectOverflow("1e-9863");
  // The net exponent is the written exponent less the digits after the point: 9863 - 1 = 9862 is
  // still accepted, while 0.00e9865 gives 9865 - 2 = 9863 and overflows although its value is
  // zero. 0.1e9863 passes that limit with 9862 but overflows because its value, 1e9862, is out of
  // range.
  ExpectReads("0.0e9863", 0.0_x);
  ExpectOverflow("0.00e9865");
  ExpectOverflow("0.1e9863");
  // The value is 1e-9762, far below the smallest denormal, so it becomes zero. The hundred zeros
  // stand before the point and leave the net exponent at -9862, just inside the limit.
  ExpectReads("1" + std::string(100, '0') + "e-9862", 0.0_x);

  // Exponents past 32 bits overflow, whatever the mantissa, and never wrap.
  for (const char* Text :
       {"1e2147483648", "1e-2147483648", "0e2147483648", "1e99999999999999999999",
        "-0e-99999999999999999999999999999999", "1e2147483647"})
    ExpectOverflow(Text);
  // The trailing letter makes the text no number at all, and that takes precedence over the
  // exponent being too large.
  ExpectInvalidFloat("1e99999999999999999999x");

  // Rounded once to extended, then once more when stored.
  EXPECT_EQ(fpu::StoreDouble(TextToReal("263670813.0337e-6")), std::nextafter(263.6708130337, 1e9));
}

// Texts of up to 19 significant digits with a net exponent of at most 27
// read as the decimal value rounded once to extended, ties to even.
fpu::TExtended NearestExtended(const std::string& Digits, int Net) {
  // The base must be given: by default a leading zero would select octal, and the random digit
  // strings often start with one.
  mpz_class Num(Digits, 10), Den;
  mpz_ui_pow_ui(Den.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(Net)));
  if (Net >= 0) {
    Num *= Den;
    Den = 1;
  }
  // Zero has to leave here. Its quotient stays zero at any Shift, so the loop below would never
  // reach 64 bits.
  if (Num == 0) return 0.0;
  // Num / Den = (Q + R / B) * 2^-Shift with Q of exactly 64 bits.
  long Shift = static_cast<long>(mpz_sizeinbase(Den.get_mpz_t(), 2)) -
               static_cast<long>(mpz_sizeinbase(Num.get_mpz_t(), 2)) + 64;
  mpz_class A, B, Q, R;
  // The first Shift makes A exactly 64 bits longer than B, so Q has 64 or 65 bits and at most one
  // correction follows. A and B are rebuilt from Num and Den on each pass because Shift is the
  // total, not a step. For 0.1, Num = 1 and Den = 10 give Shift = 4 - 1 + 64 = 67, and 2^67 / 10
  // has 64 bits at once.
  for (;;) {
    A = Num;
    B = Den;
    if (Shift >= 0)
      A <<= static_cast<mp_bitcnt_t>(Shift);
    else
      B <<= static_cast<mp_bitcnt_t>(-Shift);
    mpz_tdiv_qr(Q.get_mpz_t(), R.get_mpz_t(), A.get_mpz_t(), B.get_mpz_t());
    const size_t Bits = mpz_sizeinbase(Q.get_mpz_t(), 2);
    if (Bits == 64) break;
    Shift += Bits < 64 ? 1 : -1;
  }
  // Compares the remainder with half the divisor without dividing. For 0.1 the remainder is 8, and
  // 16 > 10 rounds M up from ...CCCC to ...CCCD; the biased exponent is then 16383 + 63 - 67 =
  // 16379.
  const int Half = cmp(2 * R, B);
  std::uint64_t M = Uint64Of(Q);
  if (Half > 0 || (Half == 0 && (M & 1))) {
    // A significand of all ones wraps to 0 when rounded up. The true result is 2^64 * 2^-Shift,
    // which is the same as 2^63 * 2^-(Shift - 1), so the top bit is set and Shift drops by one.
    if (++M == 0) {
      M = 1ULL << 63;
      --Shift;
    }
  }
  // M * 2^-Shift, M's top bit set.
  return fpu::TExtended::FromBits(static_cast<std::uint16_t>(16383 + 63 - Shift), M);
}

TEST_F(NumberTextTest, OrdinaryTextsReadAsTheNearestExtended) {
  FormatSettings = SettingsA;
  std::mt19937_64 Random(20240521);
  for (int Round = 0; Round < 3000; ++Round) {
    const int Length = 1 + static_cast<int>(Random() % 19);
    std::string Digits;
    for (int I = 0; I < Length; ++I) Digits += static_cast<char>('0' + Random() % 10);
    const int Point = static_cast<int>(Random() % static_cast<unsigned>(Length + 1));
    const int Exponent = static_cast<int>(Random() % 41) - 20;
    // Length - Point digits follow the separator. Digits "12345" with Point 2 and Exponent 3 give
    // "12,345e3", whose net exponent is 3 - 3 = 0, so the value is 12345.
    const int Net = Exponent - (Length - Point);
    // Up to 10^27 a power of ten is exact in a 64-bit significand, since 5^27 is below 2^64 and
    // 5^28 is not. Up to 19 digits are exact too, so one multiplication or division rounds just
    // once. Beyond 27 that argument fails.
    if (Net < -27 || Net > 27) continue;
    const size_t At = static_cast<size_t>(Point);
    std::string Text = Digits.substr(0, At) + "," + Digits.substr(At);
    if (Text == ",") continue;
    Text += "e" + std::to_string(Exponent);
    SCOPED_TRACE(Text);
    EXPECT_EQ(TextToReal(Text), NearestExtended(Digits, Net));
  }
}

// --- Writing ----------------------------------------------------------------

struct WriteCase {
  // Both expected texts use a point, and WithSeparator adapts them. They differ where the last
  // digit is rounded in one variant and cut in the other: 8.871154005702815 ends in ...282 as a
  // double and ...281 as an extended value.
  double Value;
  const char* Double;
  const char* Extended;
};

TEST_F(NumberTextTest, WritesBothVariantsWithEitherSeparator) {
  // Kept local: GCC 12 misplaces the entries of a namespace-scope table that
  // mixes run-time (rounding-mode dependent) and constant initialisers.
  const WriteCase Cases[] = {
      {0.0, "0", "0"},
      {-0.0, "-0", "-0"},
      {0.5, "0.5", "0.5"},
      {-2.5, "-2.5", "-2.5"},
      {100, "100", "100"},
      {1.0 / 3, "0.33333333333333", "0.33333333333333"},
      {2.0 / 3, "0.66666666666666", "0.66666666666666"},
      {0.1 + 0.2, "0.3", "0.3"},
      {0.0001, "0.0001", "0.0001"},
      {0.00001, "0.00001", "0.00001"},
      {0.000012345678901234, "0.0000123456789", "0.0000123456789"},
      {0.000001, "1E-6", "1E-6"},
      {9.99999999999998E-7, "1E-6", "9.99999999999998E-7"},
      {-1.5E-7, "-1.5E-7", "-1.5E-7"},
      {9.99999E-6, "9.99999E-6", "9.99999E-6"},
      {9.999999999999999E-6, "1E-5", "1E-5"},
      {1E14, "100000000000000", "100000000000000"},
      {1E15, "1E15", "1E15"},
      {1E16, "1E16", "1E16"},
      {123456789012345, "123456789012345", "123456789012345"},
      {-123456789012345, "-1.23456789012345E14", "-1.23456789012345E14"},
      {-12345678901234.5, "-12345678901234.5", "-12345678901234.5"},
      {1.23456789012345678, "1.23456789012346", "1.23456789012345"},
      {123456789.123456789, "123456789.123457", "123456789.123456"},
      {8.871154005702815, "8.87115400570282", "8.87115400570281"},
      {99999999999999.95, "100000000000000", "99999999999999.9"},
      {999999999999999.9, "1E15", "999999999999999.88"},
      {1.5707963267948966, "1.5707963267949", "1.57079632679489"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324", "4.94065645841247E-324"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308", "1.79769313486232E308"},
      // Beyond the rows above: both signs of the scientific form, a carry in
      // the fixed text, and exponents that need every digit.
      {-1E300, "-1E300", "-1E300"},
      {12345.678, "12345.678", "12345.678"},
      {0.9999999999999999, "1", "1"},
      {2.5E-300, "2.5E-300", "2.5E-300"},
      {-999999999999999.0, "-9.99999999999999E14", "-9.99999999999999E14"},
      {9999999999999998.0, "1E16", "1E16"},
      // Either side of the distance below a power of ten.
      {9.999999999999979E-7, "1E-6", "9.99999999999998E-7"},
      {9.99999999999997E-7, "9.99999999999997E-7", "9.99999999999997E-7"},
  };
  for (const TFormatSettings& Settings : {SettingsB, SettingsA}) {
    FormatSettings = Settings;
    for (const WriteCase& C : Cases) {
      SCOPED_TRACE(C.Double);
      EXPECT_EQ(RealToText(C.Value), WithSeparator(C.Double, Settings.DecimalSeparator));
      // Widening a double to extended is exact, so differences between the two texts come from the
      // writing, not from the value.
      EXPECT_EQ(RealToText(fpu::TExtended(C.Value)),
                WithSeparator(C.Extended, Settings.DecimalSeparator));
    }
  }
}

TEST_F(NumberTextTest, WritesExtendedValuesBeyondTheDoubleRange) {
  FormatSettings = SettingsB;
  struct Case {
    fpu::TExtended Value;
    const char* Text;
  };
  // The two FromBits rows are the smallest denormal, 2^-16445, and the smallest normal value,
  // 2^-16382; neither is representable as a double.
  const Case Cases[] = {
      {fpu::LargestFinite, "1.18973149535723E4932"},
      {-fpu::LargestFinite, "-1.18973149535723E4932"},
      {fpu::TExtended::FromBits(0, 1), "3.64519953188247E-4951"},
      {fpu::TExtended::FromBits(1, 1ULL << 63), "3.36210314311209E-4932"},
      {1E-4000_x, "1E-4000"},
      {fpu::Div(1.0_x, 3.0_x), "0.33333333333333"},
      {fpu::Div(2.0E-7_x, 3.0_x), "6.66666666666667E-8"},
  };
  for (const Case& C : Cases) EXPECT_EQ(RealToText(C.Value), C.Text);
}

TEST_F(NumberTextTest, InfinitiesHaveTextsAndNaNFails) {
  const double Inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RealToText(Inf), "+Inf");
  EXPECT_EQ(RealToText(-Inf), "-Inf");
  EXPECT_EQ(RealToText(fpu::TExtended(Inf)), "+Inf");
  EXPECT_EQ(RealToText(-fpu::TExtended(Inf)), "-Inf");
  for (int Variant = 0; Variant < 2; ++Variant) {
    try {
      if (Variant)
        RealToText(fpu::TExtended(std::numeric_limits<double>::quiet_NaN()));
      else
        RealToText(std::numeric_limits<double>::quiet_NaN());
      ADD_FAILURE() << "a NaN has a text";
    } catch (const EInvalidOp& E) {
      EXPECT_EQ(E.Message(), "Invalid floating point operation");
    }
  }
}

TEST_F(NumberTextTest, AnglesAsTheEnterCommandWritesThem) {
  FormatSettings = SettingsB;
  struct Case {
    double M, P;
    const char* Text;
  };
  const Case Cases[] = {
      {3, 3, "0"},
      {1, 0, "0.78539816339744"},
      {0, 1, "0.78539816339744"},
      {2, 1, "0.32175055439664"},
      {0.5, 0, "0.4636476090008"},
      {2, 0, "1.10714871779409"},
      {1000, 0, "1.56979632712823"},
      {0.00001, 0, "9.99999999966667E-6"},
  };
  for (const Case& C : Cases) {
    // The quotient |(M - P) / (P * M + 1)| is the tangent of the angle between lines of slopes M
    // and P. For 2 and 1 it is 1/3, whose arctangent is 0.32175055439664. It is stored as a double
    // before the arctangent is taken, and that rounding is part of what the texts depend on.
    const double T =
        fpu::StoreDouble(Abs(fpu::Div(fpu::Sub(C.M, C.P), fpu::Add(fpu::Mul(C.P, C.M), 1.0_x))));
    EXPECT_EQ(RealToText(fpu::ArcTan2(T, 1.0_x)), C.Text) << C.M << " " << C.P;
  }
}

// Whatever is written reads back under the same settings, within the 15
// digits shown.
TEST_F(NumberTextTest, WrittenTextsReadBack) {
  std::mt19937_64 Random(77);
  for (const TFormatSettings& Settings : {SettingsA, SettingsB}) {
    FormatSettings = Settings;
    for (int Round = 0; Round < 4000; ++Round) {
      // Keeps 53 random bits, which a double holds exactly, and scales them into [0, 1). Adding
      // 0.5 below keeps V away from zero.
      const double Mantissa = std::ldexp(static_cast<double>(Random() >> 11), -53);
      const int Exponent = static_cast<int>(Random() % 120) - 60;
      const double V = (Round & 1 ? -1 : 1) * (0.5 + Mantissa) * std::pow(10.0, Exponent);
      for (int Variant = 0; Variant < 2; ++Variant) {
        const std::string Text = Variant ? RealToText(fpu::TExtended(V)) : RealToText(V);
        SCOPED_TRACE(Text);
        // Within 15 significant digits, or 14 decimals cut off below 1; the
        // double nearest to what is read is close enough for the comparison.
        const double Back = fpu::StoreDouble(TextToReal(Text));
        const double Magnitude = std::fabs(V);
        // Below 1e-5 the text is scientific and the error is relative to the value. From there up
        // to 1 the fixed form cuts after 14 decimals, losing up to 1e-14 whatever the size, so the
        // bound is absolute; above 1 it grows with the value.
        const double Tolerance =
            Magnitude < 1e-5 ? 1e-14 * Magnitude : 2e-14 * std::max(Magnitude, 1.0);
        EXPECT_LE(std::fabs(Back - V), Tolerance);
      }
    }
  }
}

// A decimal of 15 significant digits, read and then written, shows its own
// digits wherever the text holds all 15 of them: in the scientific form and,
// from 1 up, in the fixed one. This reaches the exact digit arithmetic over
// the whole double and extended ranges.
struct Decimal15 {
  std::string Digits;  // 15 digits, the first not 0
  int Exponent;        // of the first digit
  bool Negative;

  // Always uses a point, so the text reads properly only under SettingsB.
  std::string Text() const {
    return (Negative ? "-" : "") + Digits.substr(0, 1) + "." + Digits.substr(1) + "e" +
           std::to_string(Exponent);
  }
  static std::string Stripped(std::string S) {
    while (!S.empty() && S.back() == '0') S.pop_back();
    return S;
  }
  std::string Scientific(int Power) const {
    const std::string Rest = Stripped(Digits.substr(1));
    return (Negative ? "-" : "") + Digits.substr(0, 1) + (Rest.empty() ? "" : "." + Rest) + "E" +
           std::to_string(Power);
  }
  // Needs an Exponent from 0 to 14, otherwise the split falls outside the 15 digits. Digits
  // "123450000000000" with Exponent 2 give "123" and "45", so "123.45". Zeros are stripped only
  // after the point, since those before it carry the magnitude.
  std::string Fixed() const {
    const std::string Rest = Stripped(Digits.substr(static_cast<size_t>(Exponent) + 1));
    return (Negative ? "-" : "") + Digits.substr(0, static_cast<size_t>(Exponent) + 1) +
           (Rest.empty() ? "" : "." + Rest);
  }
  // The text both variants give, or nothing where it holds fewer digits.
  std::optional<std::string> Expected(bool DoubleVariant) const {
    // Comparing the digits as strings orders them as numbers because both sides have 15
    // characters. 9.99999999999998E-7 is therefore expected as "1E-6" from the double variant and
    // unchanged from the extended one.
    if (Exponent <= -6) {
      // Just below a power of ten the double variant writes the power.
      if (DoubleVariant && Digits >= "999999999999998")
        return (Negative ? "-1E" : "1E") + std::to_string(Exponent + 1);
      return Scientific(Exponent);
    }
    // With Exponent -1 the 15 digits fill decimals 1 to 15, but the fixed form stops at 14, so the
    // text cannot show them all.
    if (Exponent < 0) return std::nullopt;
    // A minus sign costs one place: 123456789012345 is written in full, but its negative becomes
    // "-1.23456789012345E14".
    if (Exponent >= (Negative ? 14 : 15)) return Scientific(Exponent);
    return Fixed();
  }
};

TEST_F(NumberTextTest, FifteenDigitDecimalsWriteTheirOwnDigits) {
  FormatSettings = SettingsB;
  std::mt19937_64 Random(4711);
  auto Make = [&](int Lowest, int Highest) {
    Decimal15 D;
    D.Digits = std::string(1, static_cast<char>('1' + Random() % 9));
    for (int I = 1; I < 15; ++I) D.Digits += static_cast<char>('0' + Random() % 10);
    // Trailing zeros and runs of nines are where the texts change shape.
    if (Random() % 4 == 0) D.Digits.replace(5 + Random() % 10, std::string::npos, 15, '0');
    if (Random() % 8 == 0) D.Digits = std::string(14, '9') + static_cast<char>('5' + Random() % 5);
    // The replacement with zeros writes 15 of them wherever it starts, so the string can be up to
    // 29 characters long here and must be cut back to 15.
    D.Digits.resize(15);
    D.Exponent = Lowest + static_cast<int>(Random() % static_cast<unsigned>(Highest - Lowest + 1));
    D.Negative = Random() % 2;
    return D;
  };
  for (int Round = 0; Round < 3000; ++Round) {
    // Exponents within 300 keep the value in the normal range of a double, so storing it neither
    // overflows nor loses digits to a denormal.
    const Decimal15 D = Make(-300, 300);
    SCOPED_TRACE(D.Text());
    if (auto Expected = D.Expected(true)) {
      EXPECT_EQ(RealToText(fpu::StoreDouble(TextToReal(D.Text()))), *Expected);
    }
  }
  for (int Round = 0; Round < 3000; ++Round) {
    // Odd rounds span nearly the whole extended range; even rounds stay near 1, where the text
    // switches between fixed and scientific.
    const Decimal15 D = Make(Round % 2 ? -4900 : -30, Round % 2 ? 4900 : 30);
    SCOPED_TRACE(D.Text());
    if (auto Expected = D.Expected(false)) {
      EXPECT_EQ(RealToText(TextToReal(D.Text())), *Expected);
    }
  }
}

// --- Settings ---------------------------------------------------------------

class FormatSettingsTest : public NumberTextTest {
 protected:
  // Whether the C library has the comma locale Name. One without locales
  // of its own (musl's, in WebAssembly) gives any name C's separators.
  static bool HaveCommaLocale(const char* Name) {
    locale_t L = newlocale(LC_NUMERIC_MASK, Name, static_cast<locale_t>(0));
    if (!L) return false;
    // The comparison is finished before freelocale, because the returned string may belong to the
    // locale object.
    const bool Comma = std::string(nl_langinfo_l(RADIXCHAR, L)) == ",";
    freelocale(L);
    return Comma;
  }
  TScopedEnvironment Environment{"LC_ALL", "LC_NUMERIC", "LANG"};
};

TEST_F(FormatSettingsTest, CLocaleKeepsTheDefaultThousandSeparator) {
  // Starting from SettingsA makes the check on the thousand separator meaningful: the comma must
  // be written back over the non-breaking space, not merely left alone.
  FormatSettings = SettingsA;
  setenv("LC_ALL", "C", 1);
  ReadFormatSettings();
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings.ThousandSeparator, ',');  // the C locale has none
}

TEST_F(FormatSettingsTest, CommaLocaleFromEachVariableInItsOrder) {
  if (!HaveCommaLocale("de_DE.UTF-8")) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  // Passing nullptr only queries the locale. The answer is copied because a later setlocale call
  // may overwrite the C library's buffer; the check after the loop shows that reading the settings
  // left the process locale as it was.
  const std::string ProcessLocale = setlocale(LC_NUMERIC, nullptr);
  struct Case {
    const char *All, *Numeric, *Lang;
    char Decimal, Thousand;
  };
  // LC_ALL goes before LC_NUMERIC, and LC_NUMERIC before LANG; nullptr means unset. In the fourth
  // row "C" in LC_ALL hides both German entries.
  const Case Cases[] = {
      {"de_DE.UTF-8", nullptr, nullptr, ',', '.'}, {nullptr, "de_DE.UTF-8", "C", ',', '.'},
      {nullptr, nullptr, "de_DE.UTF-8", ',', '.'}, {"C", "de_DE.UTF-8", "de_DE.UTF-8", '.', ','},
      {nullptr, "C", "de_DE.UTF-8", '.', ','},
  };
  for (const Case& C : Cases) {
    // A variable without a value must be removed explicitly, or the one set by the previous row
    // would still take part.
    for (auto [Name, Value] :
         {std::pair{"LC_ALL", C.All}, {"LC_NUMERIC", C.Numeric}, {"LANG", C.Lang}}) {
      if (Value)
        setenv(Name, Value, 1);
      else
        unsetenv(Name);
    }
    ReadFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, C.Decimal);
    EXPECT_EQ(FormatSettings.ThousandSeparator, C.Thousand);
  }
  EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), ProcessLocale);

  // German texts: the point groups thousands, so it is never accepted.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The last row left LC_NUMERIC as "C", which the German LC_ALL outranks.
  ReadFormatSettings();
  EXPECT_EQ(TextToReal("-1,25"), -1.25_x);
  ExpectInvalidFloat("1.000");
  EXPECT_EQ(RealToText(0.5), "0,5");
}

TEST_F(FormatSettingsTest, UnknownLocaleKeepsTheDefaults) {
  // As the settings start out different from the defaults, both checks fail unless an unknown
  // locale name makes ReadFormatSettings write the defaults back.
  FormatSettings = SettingsA;
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  ReadFormatSettings();
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings.ThousandSeparator, ',');
}

}  // namespace
