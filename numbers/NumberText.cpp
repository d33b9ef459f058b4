// SPDX-License-Identifier: MIT
#include "NumberText.h"

#include <gmp.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstring>

#include "Exceptions.h"
#include "FloatingPoint.h"

TFormatSettings FormatSettings;

namespace {

using u128 = unsigned __int128;

// Status-word bits handed to fpu::RaiseFault for the failures we raise
// ourselves, so that their class and message are exactly the unit's.
constexpr std::uint16_t InvalidBit = 0x0001;
constexpr std::uint16_t OverflowBit = 0x0008;

struct TPow10Table {
  std::uint64_t Power[20];  // 10^19 < 2^64
  constexpr TPow10Table() : Power() {
    Power[0] = 1;
    for (int K = 1; K < 20; ++K) Power[K] = Power[K - 1] * 10;
  }
};
constexpr TPow10Table Pow10;

// ---------------------------------------------------------------------------
// The bits of an extended value.

struct TParts {
  std::uint64_t Mantissa;  // |V| = Mantissa * 2^Exponent
  int Exponent;
  int BiasedExponent;  // the raw 15-bit field
  bool Negative;
};

TParts Decompose(long double V) {
  unsigned char Bytes[sizeof(long double)];
  std::memcpy(Bytes, &V, sizeof V);
  TParts P;
  std::uint16_t SignExponent;
  std::memcpy(&P.Mantissa, Bytes, 8);
  std::memcpy(&SignExponent, Bytes + 8, 2);
  P.BiasedExponent = SignExponent & 0x7FFF;
  P.Negative = (SignExponent & 0x8000) != 0;
  // A zero field means a denormal, scaled as the smallest normal exponent.
  P.Exponent = (P.BiasedExponent ? P.BiasedExponent : 1) - 16383 - 63;
  return P;
}

long double Compose(std::uint64_t Mantissa, int BiasedExponent) {
  unsigned char Bytes[sizeof(long double)] = {};
  std::uint16_t SignExponent = static_cast<std::uint16_t>(BiasedExponent);
  std::memcpy(Bytes, &Mantissa, 8);
  std::memcpy(Bytes + 8, &SignExponent, 2);
  long double V;
  std::memcpy(&V, Bytes, sizeof V);
  return V;
}

int BitLength(std::uint64_t X) { return X ? 64 - __builtin_clzll(X) : 0; }
int BitLength(u128 X) {
  const std::uint64_t High = static_cast<std::uint64_t>(X >> 64);
  return High ? 64 + BitLength(High) : BitLength(static_cast<std::uint64_t>(X));
}

// ---------------------------------------------------------------------------
// Reading.

[[noreturn]] void RaiseInvalidFloat(const std::string& Text) {
  throw EConvertError("\"" + Text + "\" is an invalid float");
}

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
  if (K > LargestPower) fpu::RaiseFault(OverflowBit);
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

long double Scale(long double N, long long Net, bool MayOverflow) {
  if (Net < 0) return N / PowerOfTen(-Net);
  if (!MayOverflow && Net <= LargestSafeProduct) return N * PowerOfTen(Net);
  return fpu::Mul(N, PowerOfTen(Net));
}

// ---------------------------------------------------------------------------
// Writing: exact decimal digits of an extended value.

constexpr u128 MakePow5(int K) {
  u128 P = 1;
  for (int I = 0; I < K; ++I) P *= 5;
  return P;
}

struct TPow5Table {
  u128 Power[56];  // 5^55 < 2^128
  constexpr TPow5Table() : Power() {
    for (int K = 0; K < 56; ++K) Power[K] = MakePow5(K);
  }
};
constexpr TPow5Table Pow5;

// Mantissa * 2^Exponent * 10^Scale10 split into its integer part and whether
// the rest is half a unit or more. The integer part is expected to be below
// 10^17 or so; a larger one is reported as UINT64_MAX.
struct TScaled {
  std::uint64_t Whole;
  bool HalfOrMore;
};

TScaled ScaleExactBig(std::uint64_t Mantissa, int Exponent, int Scale10) {
  mpz_t Num, Den, Rem;
  mpz_init_set_ui(Num, Mantissa);
  mpz_init_set_ui(Den, 1);
  mpz_init(Rem);
  if (Scale10 >= 0) {
    mpz_ui_pow_ui(Rem, 5, static_cast<unsigned long>(Scale10));
    mpz_mul(Num, Num, Rem);
  } else {
    mpz_ui_pow_ui(Den, 5, static_cast<unsigned long>(-Scale10));
  }
  const long Binary = static_cast<long>(Exponent) + Scale10;
  if (Binary >= 0)
    mpz_mul_2exp(Num, Num, static_cast<mp_bitcnt_t>(Binary));
  else
    mpz_mul_2exp(Den, Den, static_cast<mp_bitcnt_t>(-Binary));
  mpz_tdiv_qr(Num, Rem, Num, Den);
  TScaled R;
  R.Whole = mpz_sizeinbase(Num, 2) > 63 ? UINT64_MAX : mpz_get_ui(Num);
  mpz_mul_2exp(Rem, Rem, 1);
  R.HalfOrMore = mpz_cmp(Rem, Den) >= 0;
  mpz_clears(Num, Den, Rem, nullptr);
  return R;
}

TScaled ScaleExact(std::uint64_t Mantissa, int Exponent, int Scale10) {
  // 10^j = 5^j * 2^j: the power of two joins the binary exponent, so 128
  // bits cover the magnitudes met in practice.
  const int Binary = Exponent + Scale10;
  u128 Num, Den;
  if (Scale10 >= 0) {
    if (Scale10 > 27) return ScaleExactBig(Mantissa, Exponent, Scale10);
    Num = static_cast<u128>(Mantissa) * Pow5.Power[Scale10];
    if (Binary >= 0) {
      if (BitLength(Num) + Binary > 64) return {UINT64_MAX, false};
      return {static_cast<std::uint64_t>(Num << Binary), false};
    }
    const int Shift = -Binary;
    if (Shift > 127) return ScaleExactBig(Mantissa, Exponent, Scale10);
    const u128 Whole = Num >> Shift;
    if (Whole > UINT64_MAX) return {UINT64_MAX, false};
    return {static_cast<std::uint64_t>(Whole), ((Num >> (Shift - 1)) & 1) != 0};
  }
  if (-Scale10 > 55) return ScaleExactBig(Mantissa, Exponent, Scale10);
  Den = Pow5.Power[-Scale10];
  Num = Mantissa;
  if (Binary >= 0) {
    if (BitLength(Mantissa) + Binary > 127) return ScaleExactBig(Mantissa, Exponent, Scale10);
    Num <<= Binary;
  } else {
    if (BitLength(Den) - Binary > 127) return ScaleExactBig(Mantissa, Exponent, Scale10);
    Den <<= -Binary;
  }
  const u128 Whole = Num / Den;
  const u128 Rem = Num - Whole * Den;
  if (Whole > UINT64_MAX) return {UINT64_MAX, false};
  return {static_cast<std::uint64_t>(Whole), Rem >= Den - Rem};
}

// Whether A (= Mantissa * 2^Exponent, below 1) lies below 10^Power by less
// than the double variant's distance 2.2204460493E-15 of that power:
// A * 10^-Power * 10^25 > 10^25 - 22204460493.
bool JustBelowPowerOfTen(std::uint64_t Mantissa, int Exponent, int Power) {
  mpz_t Left, Right;
  mpz_init(Left);
  mpz_init_set_str(Right, "9999999999999977795539507", 10);
  mpz_ui_pow_ui(Left, 10, static_cast<unsigned long>(25 - Power));
  mpz_mul_ui(Left, Left, Mantissa);
  if (Exponent >= 0)
    mpz_mul_2exp(Left, Left, static_cast<mp_bitcnt_t>(Exponent));
  else
    mpz_mul_2exp(Right, Right, static_cast<mp_bitcnt_t>(-Exponent));
  const bool Result = mpz_cmp(Left, Right) > 0;
  mpz_clears(Left, Right, nullptr);
  return Result;
}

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

struct TVariant {
  int Significant;       // the most significant digits in the fixed text
  long double Enlarged;  // 1 + the enlargement of the fraction
  bool PowerOfTenRule;   // values just below a power of ten under 0.00001
};

// 1 + eps, each eps the extended value nearest to the decimal shown.
const TVariant& ExtendedVariant() {
  static const TVariant Variant{17, fpu::Add(1.0L, 1.0842021725E-19L), false};
  return Variant;
}
const TVariant& DoubleVariant() {
  static const TVariant Variant{15, fpu::Add(1.0L, 2.2204460493E-16L), true};
  return Variant;
}

std::string ScientificText(const TParts& Enlarged, const TParts& Value, const TVariant& Variant,
                           bool Small) {
  const std::uint64_t M = Enlarged.Mantissa;
  const int E = Enlarged.Exponent;
  // floor(log2 a') times log10(2), floored: the decimal exponent or one less.
  const long long Log2 = BitLength(M) - 1 + E;
  int X = static_cast<int>((Log2 * 1292913987LL) >> 32);
  TScaled S;
  for (;;) {
    S = ScaleExact(M, E, 14 - X);
    if (S.Whole >= Pow10.Power[15])
      ++X;
    else if (S.Whole < Pow10.Power[14])
      --X;
    else
      break;
  }
  std::uint64_t Q = S.Whole + (S.HalfOrMore ? 1 : 0);
  if (Q == Pow10.Power[15]) {
    Q = Pow10.Power[14];
    ++X;
  } else if (Variant.PowerOfTenRule && Small && Q >= 999999999999997ULL &&
             JustBelowPowerOfTen(Value.Mantissa, Value.Exponent, X + 1)) {
    Q = Pow10.Power[14];
    ++X;
  }
  char Digits[15];
  WriteFixedDigits(Digits, Q, 15);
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
  if (X < 0) *Out++ = '-';
  Out = WriteDecimal(Out, static_cast<std::uint64_t>(X < 0 ? -static_cast<long long>(X) : X));
  return std::string(Text, Out);
}

std::string Format(long double V, const TVariant& Variant) {
  const TParts Value = Decompose(V);
  constexpr std::uint64_t Integer = 1ULL << 63;  // the explicit leading bit
  if (Value.BiasedExponent == 0x7FFF) {
    if (Value.Mantissa == Integer) return Value.Negative ? "-Inf" : "+Inf";
    // The comparison with 0.00001 fails on a NaN.
    fpu::RaiseFault(InvalidBit);
  }
  const long double A = Value.Negative ? -V : V;
  const bool Small = Value.Mantissa != 0 && A < 1E-5L;

  // a' = i + f * (1 + eps): only the fraction is enlarged.
  long double Whole = A;
  if (Value.Exponent < 0) {
    const int Shift = -Value.Exponent;
    Whole =
        Shift >= 64 ? 0.0L : Compose(Value.Mantissa & ~((1ULL << Shift) - 1), Value.BiasedExponent);
  }
  // A value the unit cannot take as an operand (no leading bit) fails the
  // subtraction as an invalid operation.
  const long double Fraction = fpu::Sub(A, Whole);
  const long double Ap = fpu::Add(Whole, fpu::Mul(Fraction, Variant.Enlarged));
  const TParts Enlarged = Decompose(Ap);
  if (Small) return ScientificText(Enlarged, Value, Variant, true);

  const std::uint64_t M = Enlarged.Mantissa;
  const int E = Enlarged.Exponent;
  // The integer part of a'; with 16 digits or more the text is scientific.
  std::uint64_t IntegerPart = 0;
  if (M != 0) {
    if (E >= 0) {
      if (BitLength(M) + E > 54) return ScientificText(Enlarged, Value, Variant, false);
      IntegerPart = M << E;
    } else if (-E < 64) {
      IntegerPart = M >> -E;
    }
  }
  if (IntegerPart >= Pow10.Power[15]) return ScientificText(Enlarged, Value, Variant, false);
  int IntegerDigits = 0;
  while (IntegerDigits < 17 && IntegerPart >= Pow10.Power[IntegerDigits]) ++IntegerDigits;
  const int Decimals = IntegerDigits == 0 ? 15 : std::min(15, Variant.Significant - IntegerDigits);

  // a' * 10^Decimals rounded half up.
  u128 Rounded = 0;
  if (M != 0) {
    if (E >= 0) {
      Rounded = static_cast<u128>(IntegerPart) * Pow10.Power[Decimals];
    } else {
      const int Shift = -E;  // at most 80, since a' >= 0.00001
      Rounded =
          (static_cast<u128>(M) * Pow10.Power[Decimals] + (static_cast<u128>(1) << (Shift - 1))) >>
          Shift;
    }
  }
  const std::uint64_t Unit = Pow10.Power[Decimals];
  const std::uint64_t ShownInteger = static_cast<std::uint64_t>(Rounded / Unit);
  const std::uint64_t ShownFraction =
      static_cast<std::uint64_t>(Rounded - static_cast<u128>(ShownInteger) * Unit);

  char F[48];
  char* Out = F;
  if (Value.Negative) *Out++ = '-';
  Out = WriteDecimal(Out, ShownInteger);
  const int P = static_cast<int>(Out - F) + 1;
  if (P > 16) return ScientificText(Enlarged, Value, Variant, false);
  *Out++ = FormatSettings.DecimalSeparator;
  WriteFixedDigits(Out, ShownFraction, Decimals);
  Out += Decimals;
  std::memset(Out, '0', static_cast<size_t>(15 - Decimals));
  Out += 15 - Decimals;

  int Length = static_cast<int>(Out - F);
  const int L = Value.Negative ? 17 : 16;
  if (P < L && Length > L) Length = L;
  while (F[Length - 1] == '0') --Length;
  if (Length == P) --Length;  // the separator was left last
  return std::string(F, static_cast<size_t>(Length));
}

}  // namespace

void ReadFormatSettings() {
  TFormatSettings Settings;
  // A locale object of our own: the process's locale stays as it is.
  locale_t Numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (Numeric) {
    auto Take = [](const char* Text, char& Separator) {
      const size_t Length = Text ? std::strlen(Text) : 0;
      if (Length >= 1 && Length <= 3) Separator = Text[0];
    };
    Take(nl_langinfo_l(THOUSEP, Numeric), Settings.ThousandSeparator);
    Take(nl_langinfo_l(RADIXCHAR, Numeric), Settings.DecimalSeparator);
    freelocale(Numeric);
  }
  FormatSettings = Settings;
}

long double TextToReal(const std::string& Text) {
  const char D = FormatSettings.DecimalSeparator;
  const char T = FormatSettings.ThousandSeparator;
  const char* const Begin = Text.data();
  const size_t Size = Text.size();

  if (T != D && std::memchr(Begin, T, Size)) RaiseInvalidFloat(Text);
  if (D != '.' && std::memchr(Begin, '.', Size)) RaiseInvalidFloat(Text);
  const void* FirstD = std::memchr(Begin, D, Size);
  const size_t PointAt =
      FirstD ? static_cast<size_t>(static_cast<const char*>(FirstD) - Begin) : Size;
  auto At = [&](size_t I) -> unsigned char {
    return I == PointAt ? '.' : static_cast<unsigned char>(Begin[I]);
  };

  auto IsDigit = [](unsigned char C) { return C >= '0' && C <= '9'; };

  size_t First = 0, End = Size;
  while (First < End && At(First) <= 32) ++First;
  while (End > First && At(End - 1) <= 32) --End;
  if (End - First > 255) RaiseInvalidFloat(Text);

  size_t I = First;
  bool Negative = false;
  if (I < End && (At(I) == '+' || At(I) == '-')) Negative = At(I++) == '-';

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
  long long AfterPoint = 0;
  if (I < End && At(I) == '.') {
    ++I;
    while (I < End && IsDigit(At(I))) {
      Accumulate(At(I++) - '0');
      ++AfterPoint;
    }
  }
  if (Digits + AfterPoint == 0) RaiseInvalidFloat(Text);

  long long Exponent = 0;
  bool ExponentTooLarge = false;
  if (I < End && (At(I) == 'e' || At(I) == 'E')) {
    ++I;
    bool ExponentNegative = false;
    if (I < End && (At(I) == '+' || At(I) == '-')) ExponentNegative = At(I++) == '-';
    const size_t ExponentDigits = I;
    while (I < End && IsDigit(At(I))) {
      // Held to 32 bits as it is read; stop growing once past them.
      if (!ExponentTooLarge) {
        Exponent = Exponent * 10 + (At(I) - '0');
        ExponentTooLarge = Exponent > 2147483647LL;
      }
      ++I;
    }
    if (I == ExponentDigits) RaiseInvalidFloat(Text);
    if (ExponentNegative) Exponent = -Exponent;
  }
  if (I != End) RaiseInvalidFloat(Text);

  // An exponent beyond 32 bits is far beyond the extended range either way.
  if (ExponentTooLarge) fpu::RaiseFault(OverflowBit);

  long double Value = Rounding ? N : static_cast<long double>(Exact);
  if (Negative) Value = -Value;
  const long long Net = Exponent - AfterPoint;
  const long long Magnitude = Net < 0 ? -Net : Net;
  if (Net == 0) return Value;
  if (Magnitude <= SplitPower) return Scale(Value, Net, false);
  const long long Sign = Net < 0 ? -1 : 1;
  Value = Scale(Value, Sign * SplitPower, true);
  return Scale(Value, Sign * (Magnitude - SplitPower), true);
}

std::string RealToText(long double Value) { return Format(Value, ExtendedVariant()); }

std::string RealToText(double Value) {
  return Format(static_cast<long double>(Value), DoubleVariant());
}
