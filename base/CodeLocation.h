// SPDX-License-Identifier: MIT
#pragma once
// Where an address of the running program's code lies: the loaded file that
// holds it, the offset in that file, and the routine, for the debug log's
// stack trace. Only the log asks, so the cost of reading symbol tables is
// paid only while one is written.
//
//   LocateCode(ReturnAddressIntoButton1Click)
//     == {"lines", 0x2a10, "TForm1::Button1Click(QObject*)", 0x40}

#include <cstdint>
#include <string>

struct TCodeLocation {
  // The file's name without its folder; empty when no loaded file holds the
  // address.
  std::string Module;
  // The address as the file itself numbers it (what addr2line -e and gdb
  // take for that file): the address less the file's load bias.
  std::uintptr_t Offset = 0;
  // The routine, demangled, and the offset in it; empty when the file has
  // no symbol for it (a stripped program, a routine that is not exported).
  std::string Routine;
  std::uintptr_t RoutineOffset = 0;
};

// Locates a return address: the routine found is the one holding the call
// just before it, even when the call is a routine's last instruction. The
// program file's own symbol table, where it has one, names even the routines
// that are not exported. Reads each file's symbols once; GUI thread only.
TCodeLocation LocateCode(const void* ReturnAddress);
