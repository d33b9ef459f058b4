// SPDX-License-Identifier: MIT
// Both RealToText variants on arbitrary bit patterns, under "." and ",".
//
// The first ten bytes of the input are an extended value (every pattern,
// the ones the x87 unit refuses as operands included), the first eight a
// double. A finite value must give a text of at most 25 characters in one
// of the two output forms, whose sign is the value's sign and which reads
// back as the value to the precision the form keeps; an infinity gives
// "+Inf" or "-Inf"; a NaN raises EInvalidOp. A pattern the unit cannot
// compute with need only not crash.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

[[noreturn]] void Fail(const char* What, const char* Variant, const std::uint8_t* Bits, int Size,
                       const std::string& Text) {
  std::fprintf(stderr, "RealToText, %s variant: %s\nbits (little-endian):", Variant, What);
  for (int I = 0; I < Size; ++I) std::fprintf(stderr, " %02x", Bits[I]);
  std::fprintf(stderr, "\ntext: \"%s\"\n", Text.c_str());
  std::abort();
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// True when Text is "-"?, digits, then D and digits not ending in "0"
// (fixed), or "-"?, a digit other than "0", D and digits not ending in "0"
// if any, "E", "-"?, digits without a leading zero (scientific). Sets
// Scientific accordingly.
bool WellFormed(const std::string& Text, char D, bool& Scientific) {
  std::size_t I = 0, N = Text.size();
  if (I < N && Text[I] == '-') ++I;
  const std::size_t IntStart = I;
  while (I < N && IsDigit(Text[I])) ++I;
  const std::size_t IntDigits = I - IntStart;
  if (IntDigits == 0) return false;
  if (I < N && Text[I] == D) {
    ++I;
    const std::size_t FracStart = I;
    while (I < N && IsDigit(Text[I])) ++I;
    if (I == FracStart || Text[I - 1] == '0') return false;
  }
  Scientific = I < N && Text[I] == 'E';
  if (!Scientific) return I == N && (IntDigits == 1 || Text[IntStart] != '0');
  if (IntDigits != 1 || Text[IntStart] == '0') return false;
  ++I;
  if (I < N && Text[I] == '-') ++I;
  const std::size_t ExpStart = I;
  while (I < N && IsDigit(Text[I])) ++I;
  return I == N && I > ExpStart && Text[ExpStart] != '0';
}

// The x87 unit computes only with canonical extended patterns: the explicit
// leading bit must be set exactly when the exponent is neither all zeros
// nor all ones (pseudo-denormals, with exponent zero and the bit set, it
// still accepts).
bool UnitAccepts(const std::uint8_t* Bits) {
  const unsigned Exponent = (Bits[8] | (Bits[9] << 8)) & 0x7FFF;
  const bool LeadingBit = Bits[7] & 0x80;
  return Exponent == 0 || LeadingBit;
}

// The fuzzing compares with the C library's strtold, which gives the x87
// extended format on x86, where it runs: the same ten bytes as TExtended's
// fields.
static_assert(LDBL_MANT_DIG == 64, "the fuzz targets compare with an x87 long double");
fpu::TExtended Written(long double L) {
  std::uint64_t S;
  std::uint16_t E;
  std::memcpy(&S, &L, 8);
  std::memcpy(&E, reinterpret_cast<const char*>(&L) + 8, 2);
  return fpu::TExtended::FromBits(E, S);
}
double Written(double V) { return V; }

template <typename Real>
void Check(Real Value, const char* Variant, const std::uint8_t* Bits, int Size, bool Operand,
           char D) {
  FormatSettings.DecimalSeparator = D;
  std::string Text;
  try {
    Text = RealToText(Written(Value));
  } catch (const EInvalidOp&) {
    if (Operand && !std::isnan(Value)) Fail("EInvalidOp for a number", Variant, Bits, Size, Text);
    return;
  } catch (const std::exception& Error) {
    Fail(Error.what(), Variant, Bits, Size, Text);
  }
  // A pattern the unit refuses never comes out of the program's arithmetic;
  // all it must not do is crash or misbehave.
  if (!Operand) return;
  if (std::isnan(Value)) Fail("no EInvalidOp for a NaN", Variant, Bits, Size, Text);
  if (std::isinf(Value)) {
    if (Text != (Value > 0 ? "+Inf" : "-Inf")) Fail("wrong infinity", Variant, Bits, Size, Text);
    return;
  }
  if (Text.size() > 25) Fail("longer than 25 characters", Variant, Bits, Size, Text);
  bool Scientific = false;
  if (!WellFormed(Text, D, Scientific)) Fail("not in an output form", Variant, Bits, Size, Text);
  if ((Text[0] == '-') != static_cast<bool>(std::signbit(Value)))
    Fail("sign differs from the value's", Variant, Bits, Size, Text);

  // 15 significant digits in the scientific form; in the fixed form 15 or
  // more significant digits, or 14 decimals for a value below 1.
  std::string Point = Text;
  if (auto At = Point.find(D); At != std::string::npos) Point[At] = '.';
  const long double Back = std::strtold(Point.c_str(), nullptr);
  const long double A = std::fabs(static_cast<long double>(Value));
  const long double Error = std::fabs(Back - static_cast<long double>(Value));
  const long double Bound = 2e-14L * (Scientific ? A : std::fmax(A, 1.0L));
  if (!(Error <= Bound)) Fail("does not read back as the value", Variant, Bits, Size, Text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fpu::InitFloatingPoint();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::uint8_t Bits[10] = {};
  std::memcpy(Bits, Data, Size < sizeof Bits ? Size : sizeof Bits);
  long double Extended = 0;
  std::memcpy(&Extended, Bits, 10);
  double Double;
  std::memcpy(&Double, Bits, 8);
  for (char D : {'.', ','}) {
    Check(Extended, "extended", Bits, 10, UnitAccepts(Bits), D);
    Check(Double, "double", Bits, 8, true, D);
  }
  return 0;
}
