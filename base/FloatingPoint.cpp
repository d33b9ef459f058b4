// SPDX-License-Identifier: MIT
#include "FloatingPoint.h"

#include <cstring>

#include "Exceptions.h"

namespace fpu {

void InitFloatingPoint() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t Word = DefaultControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(Word) : "memory");
#endif
}

std::uint16_t ControlWord() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t Word;
  asm volatile("fnstcw %0" : "=m"(Word) : : "memory");
  return Word;
#else
  return DefaultControlWord;
#endif
}

void RaiseFault(std::uint16_t Status) {
  // The failure arose at the operation that met the fault, in our caller.
  TRaiseSite Site(__builtin_return_address(0));
  if (Status & InvalidBit) throw EInvalidOp("Invalid floating point operation");
  if (Status & ZeroDivideBit) throw EDivByZero("Division by zero");
  throw EOverflow("Floating point overflow");
}

#if defined(__x86_64__) || defined(__i386__)
// For now the x87 unit's own arctangent instruction.
TExtended ArcTan2(TExtended Y, TExtended X) {
  static_assert(sizeof(long double) >= 10);
  auto Load = [](TExtended V) {
    long double L = 0;
    const std::uint64_t S = V.Significand();
    const std::uint16_t E = V.SignExponent();
    std::memcpy(&L, &S, 8);
    std::memcpy(reinterpret_cast<char*>(&L) + 8, &E, 2);
    return L;
  };
  long double R;
  std::uint16_t Status;
  asm volatile("fnclex\n\tfpatan\n\tfnstsw %1\n\tfnclex"
               : "=t"(R), "=a"(Status)
               : "0"(Load(X)), "u"(Load(Y))
               : "st(1)", "memory");
  std::uint64_t S;
  std::uint16_t E;
  std::memcpy(&S, &R, 8);
  std::memcpy(&E, reinterpret_cast<const char*>(&R) + 8, 2);
  Check(Status);
  return TExtended::FromBits(E, S);
}
#endif

}  // namespace fpu
