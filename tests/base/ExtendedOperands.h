// SPDX-License-Identifier: MIT
#pragma once
// Random operands of the extended arithmetic from a fixed seed, for the
// comparisons with a reference: every kind of pattern (normals near a scale
// or anywhere, denormals, pseudo-denormals, zeros, infinities, quiet and
// signalling NaNs with their payloads, unnormals and the other refused
// patterns), with significands whose low bits are often all zero or all one
// so that exact results and ties are common, and pairs near the ends of the
// range.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "Extended.h"

namespace fpu {

class TOperands {
 public:
  explicit TOperands(std::uint64_t Seed) : Random_(Seed) {}
  std::uint64_t Next() { return Random_(); }
  unsigned Below(unsigned N) { return static_cast<unsigned>(Random_() % N); }

  // A significand whose low bits are often zero, so that exact results and
  // ties are common.
  std::uint64_t Significand() {
    std::uint64_t S = Next() | TExtended::LeadingBit;
    const unsigned Kind = Below(4);
    if (Kind == 0) S &= ~0ULL << Below(64);
    if (Kind == 1) S |= ~0ULL >> Below(64);
    return S;
  }

  // An operand near Field (or anywhere), of any kind.
  TExtended Operand(int Field) {
    const std::uint16_t Sign = Below(2) ? TExtended::SignBit : 0;
    const unsigned Kind = Below(64);
    auto At = [&](int F, std::uint64_t S) {
      return TExtended::FromBits(static_cast<std::uint16_t>(Sign | F), S);
    };
    if (Kind < 40) {
      int F = Field + static_cast<int>(Below(141)) - 70;
      if (F < 1) F = 1;
      if (F > 0x7FFE) F = 0x7FFE;
      return At(F, Significand());
    }
    if (Kind < 46) return At(1 + static_cast<int>(Below(0x7FFE)), Significand());
    if (Kind < 50) return At(0, Significand() >> Below(64));  // denormals
    if (Kind < 52) return At(0x7FFE - static_cast<int>(Below(3)), Significand());
    if (Kind < 54) return At(1 + static_cast<int>(Below(3)), Significand());
    if (Kind < 56) return At(0, 0);
    if (Kind < 58) return At(0x7FFF, TExtended::LeadingBit);
    if (Kind < 60) return At(0x7FFF, Significand() | TExtended::QuietBit);
    if (Kind < 62) {  // signalling NaNs
      const std::uint64_t S = (Significand() & ~TExtended::QuietBit) | 1;
      return At(0x7FFF, S);
    }
    if (Kind < 63) return At(0, Significand());  // pseudo-denormals
    return At(static_cast<int>(Below(0x8000)), Significand() & ~TExtended::LeadingBit);
  }

  // An operand to store as a double or a 64-bit integer: near the ends of
  // the double range, near 2^63, or a small value with a fraction, for the
  // integer store's ties.
  TExtended StoreOperand() {
    const unsigned Kind = Below(4);
    const int Field = Kind == 0   ? 16383 + 1023
                      : Kind == 1 ? 16383 - 1074
                      : Kind == 2 ? 16383 + 62
                                  : 16383 + static_cast<int>(Below(8));
    return Operand(Field);
  }

  // A pair to combine: close in scale, or with exponents that add up near
  // the ends of the range (for products) or differ by it (for quotients).
  std::pair<TExtended, TExtended> Pair() {
    const unsigned Kind = Below(8);
    const int Base =
        Kind < 4 ? 16383 + static_cast<int>(Below(201)) - 100 : 1 + static_cast<int>(Below(0x7FFE));
    TExtended A = Operand(Base), B = Operand(Base);
    if (Kind == 4) B = Operand(16383 + 0x7FFE - A.BiasedExponent());
    if (Kind == 5) B = Operand(16383 - A.BiasedExponent());
    if (Kind == 6) B = Operand(A.BiasedExponent() - 0x7FFE + 16383);
    if (Kind == 7) B = Operand(A.BiasedExponent() + 16383);
    return {A, B};
  }

 private:
  std::mt19937_64 Random_;
};

// The bits, for the failure messages.
inline std::string Show(TExtended V) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%04X:%016llX", V.SignExponent(),
                static_cast<unsigned long long>(V.Significand()));
  return Text;
}

}  // namespace fpu
