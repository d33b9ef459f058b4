// SPDX-License-Identifier: MIT
// Reading a number text, in two stages (the rules are in NumberText.h):
//   the scan checks the text against the settings and the grammar and says
//   what a number says in a TScannedNumber;
//   the scaling turns that into the value, with the one rounded
//   multiplication or division by a power of ten.

#include <cstdint>
#include <cstring>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

// What a text that is a number says, before any scaling.
struct TScannedNumber {
  bool Negative;
  long double Digits;       // N: the mantissa's digits as one whole number
  long long AfterPoint;     // how many of them follow the separator
  long long Exponent;       // the exponent's value, 0 without one
  bool ExponentPast32Bits;  // the exponent's digits ran past 2147483647
};

[[noreturn]] void RaiseInvalidFloat(const std::string& Text) {
  throw EConvertError("\"" + Text + "\" is an invalid float");
}

// --- The scan ---------------------------------------------------------------

bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }

// False when the text is not a number.
bool Scan(const std::string& Text, TScannedNumber& Number) {
  const char D = FormatSettings.DecimalSeparator;
  const char T = FormatSettings.ThousandSeparator;
  const char* const Begin = Text.data();
  const size_t Size = Text.size();

  // The separators are looked for in the whole text, before the trimming.
  if (T != D && std::memchr(Begin, T, Size)) return false;
  if (D != '.' && std::memchr(Begin, '.', Size)) return false;
  // The first D stands for the point.
  const void* FirstD = std::memchr(Begin, D, Size);
  const size_t PointAt =
      FirstD ? static_cast<size_t>(static_cast<const char*>(FirstD) - Begin) : Size;
  auto At = [&](size_t I) -> unsigned char {
    return I == PointAt ? '.' : static_cast<unsigned char>(Begin[I]);
  };

  size_t First = 0, End = Size;
  while (First < End && At(First) <= 32) ++First;
  while (End > First && At(End - 1) <= 32) --End;
  if (End - First > 255) return false;

  size_t I = First;
  Number.Negative = false;
  if (I < End && (At(I) == '+' || At(I) == '-')) Number.Negative = At(I++) == '-';

  // N accumulates exactly in 64 bits and, once it no longer fits, on in
  // extended with each step rounded; below 10^255 neither step can fault.
  std::uint64_t Exact = 0;
  bool Rounding = false;
  long double N = 0.0L;
  auto Accumulate = [&](unsigned Digit) {
    if (!Rounding) {
      std::uint64_t Next;
      if (!__builtin_mul_overflow(Exact, 10u, &Next) &&
          !__builtin_add_overflow(Next, Digit, &Next)) {
        Exact = Next;
        return;
      }
      Rounding = true;
      N = static_cast<long double>(Exact);
    }
    N = N * 10.0L;
    N = N + static_cast<long double>(Digit);
  };

  size_t Digits = 0;
  while (I < End && IsDigit(At(I))) {
    Accumulate(At(I++) - '0');
    ++Digits;
  }
  Number.AfterPoint = 0;
  if (I < End && At(I) == '.') {
    ++I;
    while (I < End && IsDigit(At(I))) {
      Accumulate(At(I++) - '0');
      ++Number.AfterPoint;
    }
  }
  if (Digits + static_cast<size_t>(Number.AfterPoint) == 0) return false;
  Number.Digits = Rounding ? N : static_cast<long double>(Exact);

  Number.Exponent = 0;
  Number.ExponentPast32Bits = false;
  if (I < End && (At(I) == 'e' || At(I) == 'E')) {
    ++I;
    bool ExponentNegative = false;
    if (I < End && (At(I) == '+' || At(I) == '-')) ExponentNegative = At(I++) == '-';
    const size_t ExponentDigits = I;
    while (I < End && IsDigit(At(I))) {
      // Held to 32 bits as it is read; stop growing once past them.
      if (!Number.ExponentPast32Bits) {
        Number.Exponent = Number.Exponent * 10 + (At(I) - '0');
        Number.ExponentPast32Bits = Number.Exponent > 2147483647LL;
      }
      ++I;
    }
    if (I == ExponentDigits) return false;
    if (ExponentNegative) Number.Exponent = -Number.Exponent;
  }
  return I == End;
}

// --- The scaling ------------------------------------------------------------

// 10^0 ... 10^4932, each the previous one times ten rounded to extended: the
// powers exactly as the reading forms them one multiplication at a time.
// 10^4933 lies beyond the extended range.
constexpr int LargestPower = 4932;
constexpr int SplitPower = 4930;

const long double* PowersOfTen() {
  struct TTable {
    long double Power[LargestPower + 1];
    TTable() {
      Power[0] = 1.0L;
      for (int K = 1; K <= LargestPower; ++K) Power[K] = fpu::Mul(Power[K - 1], 10.0L);
    }
  };
  static const TTable Table;
  return Table.Power;
}

long double PowerOfTen(long long K) {
  // Forming a power beyond the table overflows on the step past 10^4932.
  if (K > LargestPower) fpu::RaiseFault(fpu::OverflowBit);
  return PowersOfTen()[K];
}

// N has at most 255 digits, so it stays below 10^255: its product with a
// power up to 10^4000 and any quotient by a power stay inside the extended
// range, and no operand is ever an infinity or a NaN. Only the larger
// products, and every product of the second step, can fault; they alone pay
// for the checked multiplication. The plain operations are the same x87
// instructions under the same control word, so they round exactly as the
// checked ones would.
constexpr long long LargestSafeProduct = 4000;

long double ApplyPower(long double N, long long Net, bool MayOverflow) {
  if (Net < 0) return N / PowerOfTen(-Net);
  if (!MayOverflow && Net <= LargestSafeProduct) return N * PowerOfTen(Net);
  return fpu::Mul(N, PowerOfTen(Net));
}

long double Scale(const TScannedNumber& Number) {
  // An exponent beyond 32 bits is far beyond the extended range either way.
  if (Number.ExponentPast32Bits) fpu::RaiseFault(fpu::OverflowBit);

  const long double Value = Number.Negative ? -Number.Digits : Number.Digits;
  const long long Net = Number.Exponent - Number.AfterPoint;
  const long long Magnitude = Net < 0 ? -Net : Net;
  if (Net == 0) return Value;
  if (Magnitude <= SplitPower) return ApplyPower(Value, Net, false);
  const long long Sign = Net < 0 ? -1 : 1;
  return ApplyPower(ApplyPower(Value, Sign * SplitPower, true), Sign * (Magnitude - SplitPower),
                    true);
}

}  // namespace

long double TextToReal(const std::string& Text) {
  TScannedNumber Number;
  if (!Scan(Text, Number)) RaiseInvalidFloat(Text);
  return Scale(Number);
}
