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
  int Count = backtrace(Frames, MaxFrames);
  // Frame 0 lies in this constructor. The failure classes' own constructors
  // are always inlined into the place that makes the failure, so frame 1 is
  // that place, unless a helper raises on behalf of a routine further out.
  int First = 1;
  if (RaiseSite)
    for (int I = 1; I < Count; ++I)
      if (Frames[I] == RaiseSite) {
        First = I;
        break;
      }
  if (First < Count) Addresses_.assign(Frames + First, Frames + Count);
}
