// SPDX-License-Identifier: MIT
#include "Exceptions.h"

#include <utility>

#ifdef LINES_STACK_TRACES
#include <execinfo.h>

#include "DebugLog.h"

namespace {

// Deep enough for a click's whole road through Qt's delivery, also inside the
// nested loop of an error box.
constexpr int MaxFrames = 128;

thread_local void* RaiseSite = nullptr;

}  // namespace

TRaiseSite::TRaiseSite(void* Site) noexcept : Previous_(RaiseSite) { RaiseSite = Site; }
TRaiseSite::~TRaiseSite() { RaiseSite = Previous_; }

std::vector<void*> StackTraceFrom(const void* Site) {
  void* Frames[MaxFrames];
  const int Count = backtrace(Frames, MaxFrames);
  // Frames[0] lies in this routine and Frames[1] in the one that asks; the
  // frames before Site (those and any a sanitizer adds) are left out.
  int First = 2;
  for (int I = 0; I < Count; ++I)
    if (Frames[I] == Site) {
      First = I;
      break;
    }
  if (First >= Count) return {};
  return std::vector<void*>(Frames + First, Frames + Count);
}

Exception::Exception(std::string Message) : Message_(std::move(Message)) {
  // The trace is only ever read by the debug log; without one none is
  // taken, as walking the stack is the slowest step of a failure's way to
  // the box.
  if (!DebugLogIsOpen()) return;
  // The failure classes' own constructors are always inlined into the place
  // that makes the failure, so this constructor returns right there, unless
  // a helper raises on behalf of a routine further out.
  Addresses_ = StackTraceFrom(RaiseSite ? RaiseSite : __builtin_return_address(0));
}
#else
Exception::Exception(std::string Message) : Message_(std::move(Message)) {}
#endif
