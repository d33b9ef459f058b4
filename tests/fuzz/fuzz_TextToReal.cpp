// SPDX-License-Identifier: MIT
// TextToReal on arbitrary bytes, under the three separator settings a user
// can meet: "." with ",", "," with a non-breaking space, "," with ".".
//
// For every input each setting must give a value, EConvertError or
// EOverflow, and nothing else. Beyond not crashing, the result is checked
// against an independent reading of the rules: which texts are numbers, the
// exact failure message, and, for texts of at most 19 significant digits
// and a net exponent of at most 27, the value, which is then the decimal
// number rounded once to extended precision (what strtold gives).

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

[[noreturn]] void Fail(const char* What, const std::string& Text, char D) {
  std::fprintf(stderr, "TextToReal under '%c': %s\ninput (%zu bytes):", D, What, Text.size());
  for (char C : Text) std::fprintf(stderr, " %02x", static_cast<unsigned char>(C));
  std::fprintf(stderr, "\n");
  std::abort();
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The text as a number would be read: separators checked and the first D
// made a point, blanks trimmed, and the grammar matched. Empty when the
// text is not a number.
struct Reading {
  std::string Canonical;      // sign, mantissa with ".", exponent: for strtold
  int SignificantDigits = 0;  // mantissa digits after leading zeros
  long long NetExponent = 0;  // exponent minus digits after the point
  bool ExponentFitsInt32 = true;
};

std::optional<Reading> Read(std::string S, char D, char T) {
  if (T != D && S.find(T) != std::string::npos) return std::nullopt;
  if (D != '.' && S.find('.') != std::string::npos) return std::nullopt;
  if (auto At = S.find(D); At != std::string::npos) S[At] = '.';
  std::size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= 32) ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= 32) --E;
  S = S.substr(B, E - B);
  if (S.size() > 255) return std::nullopt;

  Reading R;
  std::size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  int IntDigits = 0, FracDigits = 0;
  bool Leading = true;
  auto Digit = [&](char C) {
    if (Leading && C == '0') return;
    Leading = false;
    ++R.SignificantDigits;
  };
  while (I < S.size() && IsDigit(S[I])) Digit(S[I++]), ++IntDigits;
  if (I < S.size() && S[I] == '.') {
    ++I;
    while (I < S.size() && IsDigit(S[I])) Digit(S[I++]), ++FracDigits;
  }
  if (IntDigits + FracDigits == 0) return std::nullopt;
  long long Exponent = 0;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    bool Negative = false;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
    std::size_t First = I;
    while (I < S.size() && IsDigit(S[I])) {
      if (Exponent <= 100000000000LL) Exponent = Exponent * 10 + (S[I] - '0');
      ++I;
    }
    if (I == First) return std::nullopt;
    R.ExponentFitsInt32 = Exponent <= 2147483647LL;
    if (Negative) Exponent = -Exponent;
  }
  if (I != S.size()) return std::nullopt;
  R.NetExponent = Exponent - FracDigits;
  R.Canonical = S;
  return R;
}

// The fuzzing compares with the C library's strtold, which gives the x87
// extended format on x86, where it runs: the same ten bytes as TExtended's
// fields.
static_assert(LDBL_MANT_DIG == 64, "the fuzz targets compare with an x87 long double");
long double AsLongDouble(fpu::TExtended V) {
  long double L = 0;
  const std::uint64_t S = V.Significand();
  const std::uint16_t E = V.SignExponent();
  std::memcpy(&L, &S, 8);
  std::memcpy(reinterpret_cast<char*>(&L) + 8, &E, 2);
  return L;
}

void Check(const std::string& Text, char D, char T) {
  FormatSettings.DecimalSeparator = D;
  FormatSettings.ThousandSeparator = T;
  const std::optional<Reading> Expected = Read(Text, D, T);
  // Beyond this net exponent one of the powers of ten leaves the extended
  // range, whatever the mantissa.
  const bool MustOverflow = Expected && Expected->ExponentFitsInt32 &&
                            (Expected->NetExponent > 9862 || Expected->NetExponent < -9862);
  try {
    const long double Value = AsLongDouble(TextToReal(Text));
    if (!Expected) Fail("a text that is not a number gave a value", Text, D);
    if (MustOverflow) Fail("a net exponent beyond 9862 gave a value", Text, D);
    if (Expected->SignificantDigits == 0 &&
        (Value != 0 || std::signbit(Value) != (Expected->Canonical[0] == '-')))
      Fail("a zero mantissa gave something else than a zero of its sign", Text, D);
    if (Expected->SignificantDigits <= 19 && Expected->NetExponent >= -27 &&
        Expected->NetExponent <= 27) {
      const long double Want = std::strtold(Expected->Canonical.c_str(), nullptr);
      if (std::memcmp(&Value, &Want, 10) != 0)
        Fail("value is not the decimal number rounded once", Text, D);
    }
  } catch (const EConvertError& Error) {
    if (Expected && Expected->ExponentFitsInt32) Fail("a number raised EConvertError", Text, D);
    if (Error.Message() != "\"" + Text + "\" is an invalid float")
      Fail("wrong failure message", Text, D);
  } catch (const EOverflow& Error) {
    if (!Expected) Fail("a text that is not a number raised EOverflow", Text, D);
    if (Error.Message() != "Floating point overflow") Fail("wrong overflow message", Text, D);
    if (Expected->SignificantDigits == 0 && !MustOverflow && Expected->ExponentFitsInt32)
      Fail("a zero mantissa overflowed", Text, D);
  } catch (const std::exception& Error) {
    Fail(Error.what(), Text, D);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fpu::InitFloatingPoint();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  Check(Text, '.', ',');
  Check(Text, ',', '\xA0');
  Check(Text, ',', '.');
  return 0;
}
