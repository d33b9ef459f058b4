// SPDX-License-Identifier: MIT
#include "Exceptions.h"

#include <execinfo.h>

#include <utility>

namespace {

// Deep enough for a click's whole road through Qt's delivery, also inside the
// nested loop of an error box.
constexpr int MaxFrames = 128;

thread_local void* RaiseSite = nullptr;

}  // namespace

TRaiseSite::TRaiseSite(void* Site) noexcept : Previous_(RaiseSite) { RaiseSite = Site; }
TRaiseSite::~TRaiseSite() { RaiseSite = Previous_; }

Exception::Exception(std::string Message) : Message_(std::move(Message)) {
  void* Frames[MaxFrames];
  const int Count = backtrace(Frames, MaxFrames);
  // The failure classes' own constructors are always inlined into the place
  // that makes the failure, so this constructor returns right there, unless
  // a helper raises on behalf of a routine further out. The frames before it
  // (this constructor's, and any a sanitizer adds) are left out.
  void* const Site = RaiseSite ? RaiseSite : __builtin_return_address(0);
  int First = 1;
  for (int I = 0; I < Count; ++I)
    if (Frames[I] == Site) {
      First = I;
      break;
    }
  if (First < Count) Addresses_.assign(Frames + First, Frames + Count);
}
