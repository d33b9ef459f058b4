// SPDX-License-Identifier: MIT
// Reading a number text, in two stages (the rules are in NumberText.h):
//   the scan checks the text against the settings and the grammar and says
//   what a number says in a TScannedNumber;
//   the scaling turns that into the value, with the one rounded
//   multiplication or division by a power of ten.

#include <cstdint>
#include <string>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

using fpu::TExtended;

// What a text that is a number says, before any scaling.
struct TScannedNumber {
  bool Negative;
  // N, the mantissa's digits as one whole number: exact in 64 bits up to
  // 19 digits, beyond them rounded step by step in extended.
  bool Long;
  std::uint64_t Digits;     // N when not Long
  TExtended LongDigits;     // N when Long
  long long AfterPoint;     // how many of them follow the separator
  long long Exponent;       // the exponent's value, 0 without one
  bool ExponentPast32Bits;  // the exponent's digits ran past 2147483647
};

// "TEXT" is an invalid float, made in one piece.
std::string InvalidFloatMessage(const std::string& Text) {
  std::string Message;
  Message.reserve(Text.size() + 22);
  Message += '"';
  Message += Text;
  Message += "\" is an invalid float";
  return Message;
}

// --- The scan ---------------------------------------------------------------

bool IsDigit(unsigned char C) { return static_cast<unsigned char>(C - '0') < 10; }

// N from the mantissa's digits, read as they are scanned, over the run
// before the point and the run after it. Up to 19 digits it is exact in 64
// bits; from there every step is rounded to extended, as the rule has it:
// N * 10, then + the digit. Once N * 10 reaches 2^68 its last place is 32
// or more, so a digit (at most 9) rounds away again: only the products
// remain, one multiplication per digit. Below 10^255 no step can fault.
class TDigitsReader {
 public:
  // Reads the digits at P; returns where they end.
  const unsigned char* Read(const unsigned char* P, const unsigned char* const End) {
    for (; Taken_ < ExactDigits; ++Taken_, ++P) {
      if (P == End || !IsDigit(*P)) return P;
      Exact_ = Exact_ * 10 + static_cast<unsigned>(*P - '0');
    }
    return ReadLong(P, End);
  }

  void Into(TScannedNumber& Number) const {
    Number.Long = Long_;
    Number.Digits = Exact_;
    Number.LongDigits = N_;
  }

 private:
  static constexpr int ExactDigits = 19;  // 10^19 - 1 < 2^64
  static constexpr TExtended Ten = 10.0;
  static constexpr TExtended DigitsNoLongerCount = 0x1p68;

  // The digits past the 19th, rounded step by step; out of line, so that the
  // exact digits' loop above stays small enough to be inlined where it runs.
  [[gnu::noinline]] const unsigned char* ReadLong(const unsigned char* P,
                                                  const unsigned char* const End) {
    if (!Counting_) return Products(P, End);
    for (; P != End && IsDigit(*P); ++P) {
      if (!Long_) {
        Long_ = true;
        N_ = TExtended::FromUInt64(Exact_);
      }
      N_ = fpu::Product(N_, Ten).Result;
      if (N_ >= DigitsNoLongerCount) {
        Counting_ = false;
        return Products(P + 1, End);
      }
      N_ = fpu::Sum(N_, TExtended::FromUInt64(static_cast<unsigned>(*P - '0'))).Result;
    }
    return P;
  }

  const unsigned char* Products(const unsigned char* P, const unsigned char* const End) {
    for (; P != End && IsDigit(*P); ++P) N_ = fpu::Product(N_, Ten).Result;
    return P;
  }

  int Taken_ = 0;
  std::uint64_t Exact_ = 0;
  bool Long_ = false, Counting_ = true;
  TExtended N_ = 0.0;
};

// Checks the trimmed text [P, End) against the grammar, with Point for the
// point, and fills Number; false when it is not a number.
bool ScanNumber(const unsigned char* P, const unsigned char* const End, unsigned char Point,
                TScannedNumber& Number) {
  Number.Negative = false;
  if (P < End && (*P == '+' || *P == '-')) Number.Negative = *P++ == '-';

  TDigitsReader Digits;
  const unsigned char* const Whole = P;
  P = Digits.Read(P, End);
  const unsigned char* const WholeEnd = P;
  const unsigned char* Fraction = P;
  if (P < End && *P == Point) {
    Fraction = ++P;
    P = Digits.Read(P, End);
  }
  const unsigned char* const FractionEnd = P;
  if (WholeEnd == Whole && FractionEnd == Fraction) return false;

  Number.Exponent = 0;
  Number.ExponentPast32Bits = false;
  if (P < End && (*P == 'e' || *P == 'E')) {
    ++P;
    bool ExponentNegative = false;
    if (P < End && (*P == '+' || *P == '-')) ExponentNegative = *P++ == '-';
    const unsigned char* const ExponentDigits = P;
    for (; P < End && IsDigit(*P); ++P) {
      // Held to 32 bits as it is read; stop growing once past them.
      if (!Number.ExponentPast32Bits) {
        Number.Exponent = Number.Exponent * 10 + (*P - '0');
        Number.ExponentPast32Bits = Number.Exponent > 2147483647LL;
      }
    }
    if (P == ExponentDigits) return false;
    if (ExponentNegative) Number.Exponent = -Number.Exponent;
  }
  if (P != End) return false;

  Number.AfterPoint = FractionEnd - Fraction;
  Digits.Into(Number);
  return true;
}

// The text without the bytes 0 to 32 at either end; false when more than
// 255 bytes are left.
bool Trim(const unsigned char*& First, const unsigned char*& End) {
  while (First < End && *First <= 32) ++First;
  while (End > First && End[-1] <= 32) --End;
  return End - First <= 255;
}

// Whether a separator can be left to the grammar: it is none of the
// characters the grammar or the trimming knows.
bool Plain(char Separator) {
  const unsigned char C = static_cast<unsigned char>(Separator);
  return C > 32 && !IsDigit(C) && C != '+' && C != '-' && C != 'e' && C != 'E';
}

// The rules one by one, for separators that are not plain, on the whole
// text before the trimming: T or a stray "." refuse it, and the first D
// stands for the point. False when the text is not a number.
bool ScanOneByOne(const std::string& Text, char D, char T, TScannedNumber& Number) {
  if (T != D && Text.find(T) != std::string::npos) return false;
  if (D != '.' && Text.find('.') != std::string::npos) return false;
  std::string Pointed = Text;
  if (const size_t At = Pointed.find(D); At != std::string::npos) Pointed[At] = '.';
  const unsigned char* First = reinterpret_cast<const unsigned char*>(Pointed.data());
  const unsigned char* End = First + Pointed.size();
  return Trim(First, End) && ScanNumber(First, End, '.', Number);
}

// --- The scaling ------------------------------------------------------------

// 10^0 ... 10^4932, each the previous one times ten rounded to extended: the
// powers exactly as the reading forms them one multiplication at a time.
// 10^4933 lies beyond the extended range.
constexpr int LargestPower = 4932;
constexpr int SplitPower = 4930;

const TExtended* PowersOfTen() {
  struct TTable {
    TExtended Power[LargestPower + 1];
    TTable() {
      Power[0] = 1.0;
      for (int K = 1; K <= LargestPower; ++K) Power[K] = fpu::Mul(Power[K - 1], 10.0);
    }
  };
  static const TTable Table;
  return Table.Power;
}

inline TExtended PowerOfTen(long long K) {
  // Forming a power beyond the table overflows on the step past 10^4932.
  if (K > LargestPower) fpu::RaiseFault(fpu::OverflowBit);
  return PowersOfTen()[K];
}

// N times 10^Net, or over 10^-Net, rounded once. A product may overflow; a
// quotient of N (below 10^255) by a power of at least 1 never faults.
inline TExtended ApplyPower(TExtended N, long long Net) {
  return Net < 0 ? fpu::Div(N, PowerOfTen(-Net)) : fpu::Mul(N, PowerOfTen(Net));
}

TExtended Scale(const TScannedNumber& Number) {
  // An exponent beyond 32 bits is far beyond the extended range either way.
  if (Number.ExponentPast32Bits) fpu::RaiseFault(fpu::OverflowBit);

  const TExtended N = Number.Long ? Number.LongDigits : TExtended::FromUInt64(Number.Digits);
  const TExtended Value = Number.Negative ? -N : N;
  const long long Net = Number.Exponent - Number.AfterPoint;
  const long long Magnitude = Net < 0 ? -Net : Net;
  if (Net == 0) return Value;
  if (Magnitude <= SplitPower) return ApplyPower(Value, Net);
  const long long Sign = Net < 0 ? -1 : 1;
  return ApplyPower(ApplyPower(Value, Sign * SplitPower), Sign * (Magnitude - SplitPower));
}

}  // namespace

TExtended TextToReal(const std::string& Text) {
  const char D = FormatSettings.DecimalSeparator;
  const char T = FormatSettings.ThousandSeparator;
  TScannedNumber Number;
  bool IsNumber;
  // With plain separators one pass does it all: D is the point; T (when it
  // differs from D), a "." while D is another character and a second D can
  // stand nowhere the grammar or the trimming accepts, so the grammar
  // refuses them wherever they stand.
  if (Plain(D) && (T == D || Plain(T))) {
    const unsigned char* First = reinterpret_cast<const unsigned char*>(Text.data());
    const unsigned char* End = First + Text.size();
    IsNumber = Trim(First, End) && ScanNumber(First, End, static_cast<unsigned char>(D), Number);
  } else {
    IsNumber = ScanOneByOne(Text, D, T, Number);
  }
  if (!IsNumber) throw EConvertError(InvalidFloatMessage(Text));
  return Scale(Number);
}
