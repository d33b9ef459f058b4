// SPDX-License-Identifier: MIT
// How many written angles the correctly rounded arctangent changes against
// the x87 unit's own instruction, over the tangents that typed slopes give:
// random slopes as a person types them (from a fixed seed), t formed as the
// Enter command forms it, and both angles written as Label5 shows them.
//
//   angle_change [pairs]     (x86 only; 10 million pairs by default)
//
// Prints how many angles differ in their last bit and in their text, and
// the fields of every pair whose text differs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

using fpu::TExtended;

TExtended X87ArcTan(double T) {
  long double R;
  const long double One = 1.0L, Y = T;
  asm volatile("fpatan" : "=t"(R) : "0"(One), "u"(Y) : "st(1)");
  std::uint64_t S;
  std::uint16_t E;
  std::memcpy(&S, &R, 8);
  std::memcpy(&E, reinterpret_cast<const char*>(&R) + 8, 2);
  return TExtended::FromBits(E, S);
}

// A slope as typed: whole numbers, short and long decimals, exponents.
std::string Slope(std::mt19937_64& Random) {
  auto Below = [&](unsigned N) { return static_cast<unsigned>(Random() % N); };
  auto Digits = [&](unsigned Count) {
    std::string S;
    for (unsigned I = 0; I < Count; ++I) S += static_cast<char>('0' + Below(10));
    return S;
  };
  const std::string Sign = Below(3) == 0 ? "-" : "";
  const unsigned Kind = Below(10);
  if (Kind < 3) return Sign + std::to_string(Below(101));
  if (Kind < 6) return Sign + Digits(1 + Below(3)) + "." + Digits(1 + Below(4));
  if (Kind < 8) return Sign + Digits(1 + Below(8)) + "." + Digits(Below(12));
  return Sign + Digits(1 + Below(3)) + "e" + std::to_string(static_cast<int>(Below(41)) - 20);
}

}  // namespace

int main(int Argc, char** Argv) {
  const long Pairs = Argc > 1 ? std::atol(Argv[1]) : 10000000;
  std::mt19937_64 Random(20261225);
  long Tangents = 0, BitsDiffer = 0, TextsDiffer = 0;
  for (long I = 0; I < Pairs; ++I) {
    const std::string MText = Slope(Random), PText = Slope(Random);
    double T;
    try {
      // As the Enter command does it.
      using namespace fpu;
      const double M = StoreDouble(TextToReal(MText)), P = StoreDouble(TextToReal(PText));
      const TExtended Denominator = Add(Mul(P, M), 1.0);
      T = std::numeric_limits<double>::infinity();
      if (Denominator != 0.0 && !TryStoreDouble(Div(Sub(M, P), Denominator), T))
        T = std::numeric_limits<double>::infinity();
      if (std::signbit(T)) T = StoreDouble(Mul(T, -1.0));
    } catch (const Exception&) {
      continue;
    }
    ++Tangents;
    const TExtended Old = X87ArcTan(T), New = fpu::ArcTan2(T, 1.0);
    if (Old.SameBits(New)) continue;
    ++BitsDiffer;
    const std::string OldText = RealToText(Old), NewText = RealToText(New);
    if (OldText == NewText) continue;
    ++TextsDiffer;
    std::printf("m=%s p=%s t=%a: x87 %s, now %s\n", MText.c_str(), PText.c_str(), T,
                OldText.c_str(), NewText.c_str());
  }
  std::printf("%ld tangents: %ld angles differ in their last bit (%.3f %%), %ld in their text\n",
              Tangents, BitsDiffer,
              100.0 * static_cast<double>(BitsDiffer) / static_cast<double>(Tangents), TextsDiffer);
}
