// SPDX-License-Identifier: MIT
// Reading a number text, in two stages (the rules are in NumberText.h):
//   the scan checks the text against the settings and the grammar and says
//   what a number says in a TScannedNumber;
//   the scaling turns that into the value, with the one rounded
//   multiplication or division by a power of ten.
// Most texts are plain numbers, [sign] digits [point digits] of at most 19
// digits and 24 bytes: those are read first, word by word (ReadPlain), and
// every other text takes the two stages.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

// What a text that is a number says, before any scaling.
struct TScannedNumber {
  bool Negative;
  // N, the mantissa's digits as one whole number: exact in 64 bits up to
  // 19 digits, beyond them rounded step by step in extended.
  bool Long;
  std::uint64_t Digits;     // N when not Long
  long double LongDigits;   // N when Long
  long long AfterPoint;     // how many of them follow the separator
  long long Exponent;       // the exponent's value, 0 without one
  bool ExponentPast32Bits;  // the exponent's digits ran past 2147483647
};

// The message, made in one piece straight into the failure's argument.
std::string InvalidFloatMessage(const std::string& Text) {
  std::string Message;
  Message.reserve(Text.size() + 22);
  Message += '"';
  Message += Text;
  Message += "\" is an invalid float";
  return Message;
}

// Thrown from TextToReal itself, one frame fewer for the unwinder to walk;
// and with no string of its own alive across the throw, so that TextToReal's
// frame has nothing to clean up on the way out and the unwinder passes it
// without stopping.
[[noreturn, gnu::always_inline]] inline void RaiseInvalidFloat(const std::string& Text) {
  throw EConvertError(InvalidFloatMessage(Text));
}

// --- The scan ---------------------------------------------------------------

bool IsDigit(unsigned char C) { return static_cast<unsigned char>(C - '0') < 10; }

// N from the mantissa's digits, read as they are scanned, over the run
// before the point and the run after it. Up to 19 digits it is exact in 64
// bits; from there every step is rounded to extended, as the rule has it:
// N * 10, then + the digit. Once N * 10 reaches 2^68 its last place is 32
// or more, so a digit (at most 9) rounds away again: only the products
// remain, one x87 multiplication per digit. Below 10^255 no step can fault.
class TDigitsReader {
 public:
  // Reads the digits at P; returns where they end.
  const unsigned char* Read(const unsigned char* P, const unsigned char* const End) {
    for (; Taken_ < ExactDigits; ++Taken_, ++P) {
      if (P == End || !IsDigit(*P)) return P;
      Exact_ = Exact_ * 10 + static_cast<unsigned>(*P - '0');
    }
    if (!Counting_) return Products(P, End);
    for (; P != End && IsDigit(*P); ++P) {
      if (!Long_) {
        Long_ = true;
        N_ = static_cast<long double>(Exact_);
      }
      N_ = N_ * 10.0L;
      if (N_ >= DigitsNoLongerCount) {
        Counting_ = false;
        return Products(P + 1, End);
      }
      N_ = N_ + static_cast<long double>(*P - '0');
    }
    return P;
  }

  void Into(TScannedNumber& Number) const {
    Number.Long = Long_;
    Number.Digits = Exact_;
    Number.LongDigits = N_;
  }

 private:
  static constexpr int ExactDigits = 19;  // 10^19 - 1 < 2^64
  static constexpr long double DigitsNoLongerCount = 0x1p68L;

  const unsigned char* Products(const unsigned char* P, const unsigned char* const End) {
    for (; P != End && IsDigit(*P); ++P) N_ = N_ * 10.0L;
    return P;
  }

  int Taken_ = 0;
  std::uint64_t Exact_ = 0;
  bool Long_ = false, Counting_ = true;
  long double N_ = 0.0L;
};

// Checks the trimmed text [P, End) against the grammar, with Point for the
// point, and fills Number; false when it is not a number.
[[gnu::always_inline]] inline bool ScanNumber(const unsigned char* P,
                                              const unsigned char* const End, unsigned char Point,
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

// --- Plain numbers, word by word -------------------------------------------
//
// Texts differ from one to the next in length, sign and digit counts; a
// byte-by-byte scan pays a test and a branch per byte, and a mispredicted
// one where a run of digits ends at random. A plain number is read instead
// eight bytes at a time, each word one 64-bit integer with the first byte
// lowest (x86, the only target, is little-endian), by a fixed sequence of
// operations with no branch on the bytes.

static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t EachByte(unsigned char Byte) { return 0x0101010101010101ULL * Byte; }

// The word shifted down by Bytes (0 to 8) bytes, 0 bytes coming in at the
// top; and the mask of its lowest Bytes bytes. In two halves, so that no
// shift is 64 bits wide.
inline std::uint64_t ShiftDown(std::uint64_t Word, std::ptrdiff_t Bytes) {
  return Word >> (4 * Bytes) >> (4 * Bytes);
}
inline std::uint64_t LowBytes(std::ptrdiff_t Bytes) {
  return ((std::uint64_t{1} << (4 * Bytes)) << (4 * Bytes)) - 1;
}

inline std::uint64_t Load8(const unsigned char* P) {
  std::uint64_t Word;
  std::memcpy(&Word, P, sizeof Word);
  return Word;
}

// A text of 1 to 8 bytes as one word, 0 bytes past its end: from two
// overlapping loads of four bytes, or for up to three bytes from the first,
// the middle and the last, as a small copy does it.
inline std::uint64_t LoadShort(const unsigned char* P, std::ptrdiff_t Size) {
  if (Size >= 4) {
    std::uint32_t Low, High;
    std::memcpy(&Low, P, sizeof Low);
    std::memcpy(&High, P + Size - 4, sizeof High);
    return Low | (std::uint64_t{High} << (8 * (Size - 4)));
  }
  return std::uint64_t{P[0]} | (std::uint64_t{P[Size / 2]} << (8 * (Size / 2))) |
         (std::uint64_t{P[Size - 1]} << (8 * (Size - 1)));
}

// Bytes From to From + 7 of a text of at least 8 bytes, 0 bytes past its
// end: a word that would run past it is its last eight bytes, shifted down.
inline std::uint64_t LoadAt(const unsigned char* Text, std::ptrdiff_t Size, std::ptrdiff_t From) {
  const std::ptrdiff_t Start = From < Size - 8 ? From : Size - 8;
  const std::ptrdiff_t Past = From - Start;
  return ShiftDown(Load8(Text + Start), Past < 8 ? Past : 8);
}

// A word with "0" taken from each byte: digits become their values 0 to 9,
// every other byte a value of 10 or more.
inline std::uint64_t DigitValues(std::uint64_t Word) { return Word ^ EachByte('0'); }

// The top bit of each byte of the word that is not a digit value (10 or
// more), and below, of each byte that is 0. Both test the low seven bits,
// which cannot carry into the next byte, and the top bit apart.
inline std::uint64_t NotDigits(std::uint64_t Values) {
  return (Values | ((Values & EachByte(0x7F)) + EachByte(0x76))) & EachByte(0x80);
}
inline std::uint64_t ZeroBytes(std::uint64_t Word) {
  return ~(Word | ((Word & EachByte(0x7F)) + EachByte(0x7F))) & EachByte(0x80);
}

// The number the first Count (0 to 8) digit values of the word make, the
// first the most significant. Shifted up, the values past them fall out and
// 0 comes in below as leading zeros; then pairs, quads and the two halves
// are joined by three multiplications.
inline std::uint64_t DigitsNumber(std::uint64_t Values, int Count) {
  const int Half = 4 * (8 - Count);
  std::uint64_t Word = Values << Half << Half;
  Word = Word * 10 + (Word >> 8);  // each pair of bytes: 10 * first + second
  constexpr std::uint64_t Pairs = 0x000000FF000000FFULL;
  Word = ((Word & Pairs) * (100 + (1000000ULL << 32)) +
          ((Word >> 16) & Pairs) * (1 + (10000ULL << 32))) >>
         32;
  return Word & 0xFFFFFFFF;
}

constexpr std::uint64_t PowerOfTen64[9] = {1,      10,      100,      1000,     10000,
                                           100000, 1000000, 10000000, 100000000};

// What a plain number says: N exact, with up to 19 digits.
struct TPlainNumber {
  bool Negative;
  std::uint64_t Digits;
  int AfterPoint;
};

// Reads the trimmed text [Text, Text + Size), of 1 to 8 * Words bytes, when
// it is a plain number, with Point for the point; false for any other text.
// In each word the bytes that are not digits are found at once: a plain
// number has none but the point, once (the sign, in the first byte, is
// shifted out first). The word's digits, the point's byte taken out from
// between them, are made one number, and the words' numbers are joined.
template <int Words>
[[gnu::always_inline]] inline bool ReadPlainNumber(const unsigned char* Text, std::ptrdiff_t Size,
                                                   unsigned char Point, TPlainNumber& Number) {
  std::uint64_t Word[Words];
  if constexpr (Words == 1) {
    Word[0] = LoadShort(Text, Size);
  } else {
    // Both loops unrolled, so that what depends on K is settled in the
    // compiling.
#pragma GCC unroll 3
    for (int K = 0; K < Words; ++K) Word[K] = LoadAt(Text, Size, 8 * K);
  }
  // A longer text with an exponent, which always ends it, is left to the
  // full scan before any work: with up to six digits its "e" or "E" (either
  // one with 0x20 set) lies in the last eight bytes.
  if constexpr (Words > 1)
    if (ZeroBytes((Load8(Text + Size - 8) | EachByte(0x20)) ^ EachByte('e'))) return false;

  const unsigned char First = Word[0] & 0xFF;
  const bool Negative = First == '-';
  const int SignBytes = Negative | (First == '+');
  const std::uint64_t PointValues = EachByte(Point ^ '0');

  std::uint64_t N = 0, Strays = 0;
  int Digits = 0, Points = 0, BeforePoint = 0;
#pragma GCC unroll 3
  for (int K = 0; K < Words; ++K) {
    // The text's bytes in this word, the sign's left out.
    const int Skip = K == 0 ? SignBytes : 0;
    const std::ptrdiff_t Left = Size - 8 * K;
    const std::ptrdiff_t Length = (Left < 0 ? 0 : Left < 8 ? Left : 8) - Skip;
    const std::uint64_t Values = DigitValues(ShiftDown(Word[K], Skip));
    const std::uint64_t Others = NotDigits(Values) & LowBytes(Length);
    Strays |= (Others & ~ZeroBytes(Values ^ PointValues)) | (Others & (Others - 1));
    const bool HasPoint = Others != 0;
    Points += HasPoint;
    // The digits before the point (all of them without one) stay where they
    // are, those after it move down over it.
    const std::uint64_t Before = (Others >> 7) - 1;
    const std::uint64_t Joined = (Values & Before) | ((Values >> 8) & ~Before);
    const int Count = static_cast<int>(Length) - HasPoint;
    BeforePoint += HasPoint * (Digits + std::countr_zero(Others) / 8);
    // Past 19 digits N may wrap, but is then not used.
    N = N * PowerOfTen64[Count] + DigitsNumber(Joined, Count);
    Digits += Count;
  }
  if (Strays || Points > 1 || Digits < 1 || (Words > 2 && Digits > 19)) return false;
  Number = {Negative, N, Points ? Digits - BeforePoint : 0};
  return true;
}

// 10^0 ... 10^19, exact in extended: the table's first entries.
constexpr long double ExactPowersOfTen[20] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};

// The sign as a product by 1 or -1: exact, -0 for a negative zero, and no
// branch on a sign that half the texts carry.
constexpr long double Signs[2] = {1.0L, -1.0L};

// The value of the trimmed text [First, First + Size) under plain separators,
// when it is a plain number: ±N / 10^k rounded once, what the scaling makes
// of it (N and 10^k are exact, and nothing can fault), without its tests.
[[gnu::always_inline]] inline bool ReadPlain(const unsigned char* First, std::ptrdiff_t Size,
                                             unsigned char Point, long double& Value) {
  TPlainNumber Number;
  if (Size < 1 || Size > 24 ||
      !(Size <= 8 ? ReadPlainNumber<1>(First, Size, Point, Number)
                  : ReadPlainNumber<3>(First, Size, Point, Number)))
    return false;
  Value = static_cast<long double>(Number.Digits) * Signs[Number.Negative];
  if (Number.AfterPoint) Value /= ExactPowersOfTen[Number.AfterPoint];
  return true;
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

inline long double PowerOfTen(long long K) {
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

inline long double ApplyPower(long double N, long long Net, bool MayOverflow) {
  if (Net < 0) return N / PowerOfTen(-Net);
  if (!MayOverflow && Net <= LargestSafeProduct) return N * PowerOfTen(Net);
  return fpu::Mul(N, PowerOfTen(Net));
}

long double Scale(const TScannedNumber& Number) {
  // An exponent beyond 32 bits is far beyond the extended range either way.
  if (Number.ExponentPast32Bits) fpu::RaiseFault(fpu::OverflowBit);

  const long double N = Number.Long ? Number.LongDigits : static_cast<long double>(Number.Digits);
  const long double Value = Number.Negative ? -N : N;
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
  const char D = FormatSettings.DecimalSeparator;
  const char T = FormatSettings.ThousandSeparator;
  TScannedNumber Number;
  bool IsNumber;
  // With plain separators one pass does it all: D is the point; T (when it
  // differs from D), a "." while D is another character and a second D can
  // stand nowhere the grammar or the trimming accepts, so the grammar
  // refuses them wherever they stand. A plain number is read word by word,
  // any other text by the scan.
  if (Plain(D) && (T == D || Plain(T))) {
    const unsigned char* First = reinterpret_cast<const unsigned char*>(Text.data());
    const unsigned char* End = First + Text.size();
    const unsigned char Point = static_cast<unsigned char>(D);
    const bool Fits = Trim(First, End);
    if (long double Value; ReadPlain(First, End - First, Point, Value)) return Value;
    IsNumber = Fits && ScanNumber(First, End, Point, Number);
  } else {
    IsNumber = ScanOneByOne(Text, D, T, Number);
  }
  if (!IsNumber) RaiseInvalidFloat(Text);
  return Scale(Number);
}
