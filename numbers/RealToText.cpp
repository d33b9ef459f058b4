// SPDX-License-Identifier: MIT
// Writing a real as text (the rules are in NumberText.h), in named steps:
//   1. take the value apart: infinities and NaNs end here;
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
// product.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DecimalScaling.h"
#include "ExtendedFormat.h"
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

int BitLength(std::uint64_t X) { return X ? 64 - __builtin_clzll(X) : 0; }

char* WriteDecimal(char* Out, std::uint64_t X) {
  char Buffer[20];
  int N = 0;
  do {
    Buffer[N++] = static_cast<char>('0' + X % 10);
    X /= 10;
  } while (X);
  while (N) *Out++ = Buffer[--N];
  return Out;
}

void WriteFixedDigits(char* Out, std::uint64_t X, int Count) {
  for (int I = Count - 1; I >= 0; --I) {
    Out[I] = static_cast<char>('0' + X % 10);
    X /= 10;
  }
}

// What sets the two variants apart.
struct TVariant {
  int Significant;       // the most significant digits in the fixed text
  long double Enlarged;  // 1 + ε, the enlargement of the fraction
  bool PowerOfTenRule;   // values just below a power of ten under 0.00001
};

// 1 + ε, each ε the extended value nearest to the decimal shown.
const TVariant& ExtendedVariant() {
  static const TVariant Variant{17, fpu::Add(1.0L, 1.0842021725E-19L), false};
  return Variant;
}
const TVariant& DoubleVariant() {
  static const TVariant Variant{15, fpu::Add(1.0L, 2.2204460493E-16L), true};
  return Variant;
}

// Step 3: a' = i + f * (1 + ε) for A = |v|; only the fraction is enlarged.
long double EnlargeFraction(long double A, const extended::TParts& Value, const TVariant& Variant) {
  long double Whole = A;
  if (Value.Exponent < 0) {
    const int Shift = -Value.Exponent;
    Whole = Shift >= 64 ? 0.0L
                        : extended::Compose(Value.Significand & ~((1ULL << Shift) - 1),
                                            Value.BiasedExponent);
  }
  // A value the unit cannot take as an operand (no leading bit) fails the
  // subtraction as an invalid operation.
  const long double Fraction = fpu::Sub(A, Whole);
  return fpu::Add(Whole, fpu::Mul(Fraction, Variant.Enlarged));
}

// The scientific form of a' (Enlarged) for the value v (Value).
std::string ScientificText(const extended::TParts& Enlarged, const extended::TParts& Value,
                           const TVariant& Variant, bool Small) {
  const std::uint64_t M = Enlarged.Significand;
  const int E = Enlarged.Exponent;

  // The decimal exponent: floor(log2 a') times log10(2), floored, is the
  // exponent or one less; the 15 digits of a' then settle it.
  const long long Log2 = BitLength(M) - 1 + E;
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
             JustBelowPowerOfTen(Value.Significand, Value.Exponent, Exponent + 1)) {
    Digits15 = Pow10.Power[14];
    ++Exponent;
  }

  // The text: the first digit, the separator and the others without their
  // trailing zeros, "E" and the exponent.
  char Digits[15];
  WriteFixedDigits(Digits, Digits15, 15);
  int Last = 14;
  while (Last > 0 && Digits[Last] == '0') --Last;
  char Text[32];
  char* Out = Text;
  if (Value.Negative) *Out++ = '-';
  *Out++ = Digits[0];
  if (Last > 0) {
    *Out++ = FormatSettings.DecimalSeparator;
    std::memcpy(Out, Digits + 1, static_cast<size_t>(Last));
    Out += Last;
  }
  *Out++ = 'E';
  if (Exponent < 0) *Out++ = '-';
  Out = WriteDecimal(
      Out, static_cast<std::uint64_t>(Exponent < 0 ? -static_cast<long long>(Exponent) : Exponent));
  return std::string(Text, Out);
}

// Step 4: the integer part of a'. Returns the decimals the fixed text rounds
// at, or -1 when its 16 digits or more make the text scientific.
int FixedDecimals(const extended::TParts& Enlarged, const TVariant& Variant) {
  const std::uint64_t M = Enlarged.Significand;
  const int E = Enlarged.Exponent;
  std::uint64_t IntegerPart = 0;
  if (M != 0) {
    if (E >= 0) {
      if (BitLength(M) + E > 54) return -1;
      IntegerPart = M << E;
    } else if (-E < 64) {
      IntegerPart = M >> -E;
    }
  }
  if (IntegerPart >= Pow10.Power[15]) return -1;
  int IntegerDigits = 0;
  while (IntegerDigits < 17 && IntegerPart >= Pow10.Power[IntegerDigits]) ++IntegerDigits;
  return IntegerDigits == 0 ? 15 : std::min(15, Variant.Significant - IntegerDigits);
}

// Step 5: a' * 10^Decimals rounded half up, as its integer part and its
// Decimals digits after the separator.
struct TFixedDigits {
  std::uint64_t Integer;
  std::uint64_t Fraction;
};

TFixedDigits RoundFixed(const extended::TParts& Enlarged, int Decimals) {
  const std::uint64_t M = Enlarged.Significand;
  const int E = Enlarged.Exponent;
  u128 Rounded = 0;
  if (M != 0) {
    if (E >= 0) {
      Rounded = static_cast<u128>(M << E) * Pow10.Power[Decimals];
    } else {
      const int Shift = -E;  // at most 80, since a' >= 0.00001
      Rounded =
          (static_cast<u128>(M) * Pow10.Power[Decimals] + (static_cast<u128>(1) << (Shift - 1))) >>
          Shift;
    }
  }
  const std::uint64_t Unit = Pow10.Power[Decimals];
  const std::uint64_t Integer = static_cast<std::uint64_t>(Rounded / Unit);
  return {Integer, static_cast<std::uint64_t>(Rounded - static_cast<u128>(Integer) * Unit)};
}

std::string Format(long double V, const TVariant& Variant) {
  // Step 1: take the value apart. An infinity has its text; a NaN fails, as
  // the comparison of step 2 would on it.
  const extended::TParts Value = extended::Decompose(V);
  if (Value.BiasedExponent == extended::ExponentMask) {
    if (Value.Significand == extended::LeadingBit) return Value.Negative ? "-Inf" : "+Inf";
    fpu::RaiseFault(fpu::InvalidBit);
  }

  // Step 2: a = |v|; zero of either sign is not small.
  const long double A = Value.Negative ? -V : V;
  const bool Small = Value.Significand != 0 && A < 1E-5L;

  // Step 3: enlarge the fraction.
  const extended::TParts Enlarged = extended::Decompose(EnlargeFraction(A, Value, Variant));
  if (Small) return ScientificText(Enlarged, Value, Variant, true);

  // Step 4: the integer part.
  const int Decimals = FixedDecimals(Enlarged, Variant);
  if (Decimals < 0) return ScientificText(Enlarged, Value, Variant, false);

  // Step 5: the rounding; a carry may lengthen the integer part.
  const TFixedDigits Rounded = RoundFixed(Enlarged, Decimals);

  // Step 6: the fixed text F, with exactly 15 decimals, the positions past
  // the rounding written as zeros. Its separator at position p (counted
  // from 1) beyond 16 makes the text scientific; otherwise F is cut to L
  // characters without rounding, then stripped of trailing zeros and of a
  // separator left last.
  char Fixed[48];
  char* Out = Fixed;
  if (Value.Negative) *Out++ = '-';
  Out = WriteDecimal(Out, Rounded.Integer);
  const int SeparatorAt = static_cast<int>(Out - Fixed) + 1;
  if (SeparatorAt > 16) return ScientificText(Enlarged, Value, Variant, false);
  *Out++ = FormatSettings.DecimalSeparator;
  WriteFixedDigits(Out, Rounded.Fraction, Decimals);
  Out += Decimals;
  std::memset(Out, '0', static_cast<size_t>(15 - Decimals));
  Out += 15 - Decimals;

  int Length = static_cast<int>(Out - Fixed);
  const int Cut = Value.Negative ? 17 : 16;
  if (SeparatorAt < Cut && Length > Cut) Length = Cut;
  while (Fixed[Length - 1] == '0') --Length;
  if (Length == SeparatorAt) --Length;
  return std::string(Fixed, static_cast<size_t>(Length));
}

}  // namespace

std::string RealToText(long double Value) { return Format(Value, ExtendedVariant()); }

std::string RealToText(double Value) {
  return Format(static_cast<long double>(Value), DoubleVariant());
}
