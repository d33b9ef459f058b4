// SPDX-License-Identifier: MIT
// Writing a real as text (the rules are in NumberText.h), in named steps:
//   1. take the value apart: infinities, NaNs and the patterns the unit
//      refuses end here, and a whole number below 10^15 writes its digits;
//   2. below 0.00001 the text is scientific;
//   3. enlarge the fraction: a' = i + f * (1 + ε), the digits' source;
//   4. the integer part of a' chooses the form and where the fixed form
//      rounds;
//   5. the rounding: a' * 10^decimals, half up;
//   6. the text: the fixed text, cut and stripped of its trailing zeros.
// The scientific form has steps of its own, in ScientificText.
//
// All digits are exact: they come from the bits of a' with integer
// arithmetic (DecimalScaling.h), never from a rounded floating-point
// product. The text is written straight into the caller's buffer.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "DecimalScaling.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

using u128 = unsigned __int128;

struct TPow10Table {
  std::uint64_t Power[20];  // 10^19 < 2^64
  constexpr TPow10Table() : Power() {
    Power[0] = 1;
    for (int K = 1; K < 20; ++K) Power[K] = Power[K - 1] * 10;
  }
};
constexpr TPow10Table Pow10;

// "00" to "99", for writing two digits at a time.
struct TDigitPairs {
  char Pair[200];
  constexpr TDigitPairs() : Pair() {
    for (int I = 0; I < 100; ++I) {
      Pair[2 * I] = static_cast<char>('0' + I / 10);
      Pair[2 * I + 1] = static_cast<char>('0' + I % 10);
    }
  }
};
constexpr TDigitPairs DigitPairs;

// Eight digits of X < 10^8, with leading zeros, from Out on: as four pairs
// cut apart side by side, so that no pair waits for the one before it.
inline void WriteEightDigits(char* Out, std::uint32_t X) {
  const std::uint32_t High = X / 10000, Low = X % 10000;
  std::memcpy(Out, DigitPairs.Pair + 2 * (High / 100), 2);
  std::memcpy(Out + 2, DigitPairs.Pair + 2 * (High % 100), 2);
  std::memcpy(Out + 4, DigitPairs.Pair + 2 * (Low / 100), 2);
  std::memcpy(Out + 6, DigitPairs.Pair + 2 * (Low % 100), 2);
}

// The decimal digits of X, at least Count of them (with leading zeros),
// written so that they end at End; returns where they begin. Eight digits
// at a time from the right, then pairs.
inline char* WriteDigitsBackwards(char* End, std::uint64_t X, int Count = 1) {
  constexpr std::uint64_t Eight = 100000000;
  char* Out = End;
  while (X >= Eight) {
    Out -= 8;
    WriteEightDigits(Out, static_cast<std::uint32_t>(X % Eight));
    X /= Eight;
  }
  while (X >= 100) {
    Out -= 2;
    std::memcpy(Out, DigitPairs.Pair + 2 * (X % 100), 2);
    X /= 100;
  }
  if (X >= 10) {
    Out -= 2;
    std::memcpy(Out, DigitPairs.Pair + 2 * X, 2);
  } else {
    *--Out = static_cast<char>('0' + X);
  }
  while (End - Out < Count) *--Out = '0';
  return Out;
}

char* WriteDecimal(char* Out, std::uint64_t X) {
  char Digits[20];
  char* const End = Digits + sizeof Digits;
  const char* First = WriteDigitsBackwards(End, X);
  const size_t Count = static_cast<size_t>(End - First);
  std::memcpy(Out, First, Count);
  return Out + Count;
}

using fpu::TExtended;

// What sets the two variants apart.
struct TVariant {
  int Significant;      // the most significant digits in the fixed text
  TExtended Enlarged;   // 1 + ε, the enlargement of the fraction
  bool PowerOfTenRule;  // values just below a power of ten under 0.00001
};

// 1 + ε, each ε the extended value nearest to the decimal shown:
// 1.0842021725E-19 is 0x3FC0:800000000759A1CE, so 1 + ε is 1 + 2^-63;
// 2.2204460493E-16 is 0x3FCB:800000000C4D485B, so 1 + ε is 1 + 2^-52.
constexpr TVariant ExtendedVariant{17, TExtended::FromBits(0x3FFF, 0x8000000000000001), false};
constexpr TVariant DoubleVariant{15, TExtended::FromBits(0x3FFF, 0x8000000000000800), true};

// 0.00001, the extended value nearest to it.
constexpr TExtended SmallestFixed = TExtended::FromBits(0x3FEE, 0xA7C5AC471B478423);

// Step 1's short way: a whole number whose fixed text keeps every digit (no
// more than 15, and 14 with a "-", so that the separator would stand at 16
// or before) is its digits; the enlargement, the rounding and the cut
// change nothing in it. Returns the end of the text, or null.
char* WholeNumberText(TExtended Value, char* Out) {
  std::uint64_t Whole;
  if (Value.Significand() == 0) {
    Whole = 0;
  } else if (Value.Exponent() >= 0) {
    return nullptr;  // 2^63 and beyond
  } else {
    const int Shift = -Value.Exponent();
    if (Shift >= 64 || (Value.Significand() & ((1ULL << Shift) - 1)) != 0) return nullptr;
    Whole = Value.Significand() >> Shift;
  }
  if (Whole >= Pow10.Power[Value.Negative() ? 14 : 15]) return nullptr;
  if (Value.Negative()) *Out++ = '-';
  return WriteDecimal(Out, Whole);
}

// Step 3: a' = i + f * (1 + ε) for A = |v|; only the fraction is enlarged.
// The operands are ones the unit takes, finite, and the sum stays below
// i + 2, so no step can fault: the conditions need no looking at. The
// subtraction f = A - i is exact, so f is taken straight from the bits of
// the significand below the point.
TExtended EnlargeFraction(TExtended A, TExtended Value, const TVariant& Variant) {
  const int Shift = -Value.Exponent();
  if (Shift >= 64) return fpu::Product(A, Variant.Enlarged).Result;  // i = 0, f = A
  if (Shift <= 0) return A;                                          // f = 0 from 2^63 on
  // Below 2^63: the integer part is a signed 64-bit integer, taken exactly.
  const TExtended Whole =
      TExtended::FromInt64(static_cast<std::int64_t>(Value.Significand() >> Shift));
  const std::uint64_t FractionBits = Value.Significand() & ((1ULL << Shift) - 1);
  if (FractionBits == 0) return Whole;
  // A >= 1 here, so its field less the shift that normalises f stays above 0.
  const int Leading = std::countl_zero(FractionBits);
  const TExtended Fraction = TExtended::FromBits(
      static_cast<std::uint16_t>(Value.BiasedExponent() - Leading), FractionBits << Leading);
  return fpu::Sum(Whole, fpu::Product(Fraction, Variant.Enlarged).Result).Result;
}

// The scientific form of a' (Enlarged) for the value v (Value).
char* ScientificText(TExtended Enlarged, TExtended Value, const TVariant& Variant, bool Small,
                     char* Out) {
  const std::uint64_t M = Enlarged.Significand();
  const int E = Enlarged.Exponent();

  // The decimal exponent: floor(log2 a') times log10(2), floored, is the
  // exponent or one less; the 15 digits of a' then settle it.
  const long long Log2 = static_cast<int>(std::bit_width(M)) - 1 + E;
  int Exponent = static_cast<int>((Log2 * 1292913987LL) >> 32);
  TScaled Scaled;
  for (;;) {
    Scaled = ScaleByPowerOfTen(M, E, 14 - Exponent);
    if (Scaled.Whole >= Pow10.Power[15])
      ++Exponent;
    else if (Scaled.Whole < Pow10.Power[14])
      --Exponent;
    else
      break;
  }

  // 15 significant digits, rounded half up; a carry raises the exponent, and
  // so does the double variant's rule just below a power of ten.
  std::uint64_t Digits15 = Scaled.Whole + (Scaled.HalfOrMore ? 1 : 0);
  if (Digits15 == Pow10.Power[15]) {
    Digits15 = Pow10.Power[14];
    ++Exponent;
  } else if (Variant.PowerOfTenRule && Small && Digits15 >= 999999999999997ULL &&
             JustBelowPowerOfTen(Value.Significand(), Value.Exponent(), Exponent + 1)) {
    Digits15 = Pow10.Power[14];
    ++Exponent;
  }

  // The text: the first digit, the separator and the others without their
  // trailing zeros, "E" and the exponent.
  char Digits[15];
  WriteDigitsBackwards(Digits + 15, Digits15, 15);
  int Last = 14;
  while (Last > 0 && Digits[Last] == '0') --Last;
  if (Value.Negative()) *Out++ = '-';
  *Out++ = Digits[0];
  if (Last > 0) {
    *Out++ = FormatSettings.DecimalSeparator;
    std::memcpy(Out, Digits + 1, static_cast<size_t>(Last));
    Out += Last;
  }
  *Out++ = 'E';
  if (Exponent < 0) *Out++ = '-';
  return WriteDecimal(
      Out, static_cast<std::uint64_t>(Exponent < 0 ? -static_cast<long long>(Exponent) : Exponent));
}

// Step 4: the integer part of a'. Returns the decimals the fixed text rounds
// at, or -1 when its 16 digits or more make the text scientific.
int FixedDecimals(TExtended Enlarged, const TVariant& Variant) {
  const std::uint64_t M = Enlarged.Significand();
  const int E = Enlarged.Exponent();
  std::uint64_t IntegerPart = 0;
  if (M != 0) {
    if (E >= 0) {
      if (static_cast<int>(std::bit_width(M)) + E > 54) return -1;
      IntegerPart = M << E;
    } else if (-E < 64) {
      IntegerPart = M >> -E;
    }
  }
  if (IntegerPart >= Pow10.Power[15]) return -1;
  // Its digits, none for zero: about log10(2) per bit, then one comparison.
  int IntegerDigits = (static_cast<int>(std::bit_width(IntegerPart)) * 1233) >> 12;
  if (IntegerPart >= Pow10.Power[IntegerDigits]) ++IntegerDigits;
  return IntegerDigits == 0 ? 15 : std::min(15, Variant.Significant - IntegerDigits);
}

// Step 5: a' * 10^Decimals rounded half up. With at most 17 significant
// digits (15 decimals below 1) it stays below 10^17 + 1.
std::uint64_t RoundFixed(TExtended Enlarged, int Decimals) {
  const std::uint64_t M = Enlarged.Significand();
  const int E = Enlarged.Exponent();
  if (M == 0) return 0;
  if (E >= 0) return (M << E) * Pow10.Power[Decimals];
  const int Shift = -E;  // at most 80, since a' >= 0.00001
  return static_cast<std::uint64_t>(
      (static_cast<u128>(M) * Pow10.Power[Decimals] + (static_cast<u128>(1) << (Shift - 1))) >>
      Shift);
}

// The text of Value under Variant.
char* Format(TExtended Value, const TVariant& Variant, char* const Text) {
  // Step 1: an infinity has its text; a NaN fails, as the comparison of
  // step 2 would on it, and so does a pattern the unit refuses, as the
  // subtraction of step 3 would.
  if (Value.BiasedExponent() == TExtended::ExponentMask) {
    if (Value.Significand() == TExtended::LeadingBit) {
      std::memcpy(Text, Value.Negative() ? "-Inf" : "+Inf", 4);
      return Text + 4;
    }
    fpu::RaiseFault(fpu::InvalidBit);
  }
  if (!Value.Supported()) fpu::RaiseFault(fpu::InvalidBit);
  // A separator "0" would be stripped with the zeros after it.
  if (FormatSettings.DecimalSeparator != '0')
    if (char* End = WholeNumberText(Value, Text)) return End;

  // Step 2: a = |v|; zero of either sign is not small.
  const TExtended A = Value.Negative() ? -Value : Value;
  const bool Small = Value.Significand() != 0 && A < SmallestFixed;

  // Step 3: enlarge the fraction.
  const TExtended Enlarged = EnlargeFraction(A, Value, Variant);
  if (Small) return ScientificText(Enlarged, Value, Variant, true, Text);

  // Step 4: the integer part.
  const int Decimals = FixedDecimals(Enlarged, Variant);
  if (Decimals < 0) return ScientificText(Enlarged, Value, Variant, false, Text);

  // Step 5: the rounding; a carry may lengthen the integer part.
  const std::uint64_t Rounded = RoundFixed(Enlarged, Decimals);

  // Step 6: the fixed text F: the integer part, the separator at position p
  // (counted from 1), then exactly 15 decimals, those past the rounding
  // zeros. A p beyond 16 makes the text scientific; otherwise F is cut to L
  // characters without rounding, then stripped of trailing zeros and of a
  // separator left last. The decimals past the rounding are never written:
  // the cut or the stripping would take them off again.
  char Digits[20];
  char* const DigitsEnd = Digits + sizeof Digits;
  const char* First = WriteDigitsBackwards(DigitsEnd, Rounded, Decimals + 1);
  const int IntegerDigits = static_cast<int>(DigitsEnd - First) - Decimals;
  const int SeparatorAt = (Value.Negative() ? 1 : 0) + IntegerDigits + 1;
  if (SeparatorAt > 16) return ScientificText(Enlarged, Value, Variant, false, Text);
  char* Out = Text;
  if (Value.Negative()) *Out++ = '-';
  std::memcpy(Out, First, static_cast<size_t>(IntegerDigits));
  Out += IntegerDigits;
  *Out++ = FormatSettings.DecimalSeparator;
  std::memcpy(Out, First + IntegerDigits, static_cast<size_t>(Decimals));
  Out += Decimals;

  int Length = static_cast<int>(Out - Text);
  const int Cut = Value.Negative() ? 17 : 16;
  if (SeparatorAt < Cut && Length > Cut) Length = Cut;
  while (Text[Length - 1] == '0') --Length;
  if (Length == SeparatorAt) --Length;
  return Text + Length;
}

}  // namespace

char* RealToText(TExtended Value, char* Out) { return Format(Value, ExtendedVariant, Out); }

// The double exactly as the unit holds it once loaded.
char* RealToText(double Value, char* Out) { return Format(TExtended(Value), DoubleVariant, Out); }

std::string RealToText(TExtended Value) {
  char Text[MaxRealTextLength];
  return std::string(Text, RealToText(Value, Text));
}

std::string RealToText(double Value) {
  char Text[MaxRealTextLength];
  return std::string(Text, RealToText(Value, Text));
}
