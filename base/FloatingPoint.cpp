// SPDX-License-Identifier: MIT
#include "FloatingPoint.h"

#include "Exceptions.h"

namespace fpu {

void InitFloatingPoint() {
  std::uint16_t Word = DefaultControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(Word) : "memory");
}

std::uint16_t ControlWord() {
  std::uint16_t Word;
  asm volatile("fnstcw %0" : "=m"(Word) : : "memory");
  return Word;
}

std::uint16_t StatusWord() {
  std::uint16_t Word;
  asm volatile("fnstsw %0" : "=am"(Word) : : "memory");
  return Word;
}

void RaiseFault(std::uint16_t Status) {
  // Leave the unit clean for the code that handles the failure and for the
  // next command.
  asm volatile("fnclex" : : : "memory");
  // The failure arose at the operation that met the fault, in our caller.
  TRaiseSite Site(__builtin_return_address(0));
  if (Status & InvalidBit) throw EInvalidOp("Invalid floating point operation");
  if (Status & ZeroDivideBit) throw EDivByZero("Division by zero");
  throw EOverflow("Floating point overflow");
}

}  // namespace fpu
