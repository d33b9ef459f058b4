#include "Exceptions.h"

#include <execinfo.h>

#include <utility>

Exception::Exception(std::string Message) : Message_(std::move(Message)) {
  // Enough frames for the Enter command's deepest path with room to spare.
  void* Frames[64];
  int Count = backtrace(Frames, 64);
  // Frame 0 lies in this constructor; the failure arose in its caller.
  if (Count > 1) Addresses_.assign(Frames + 1, Frames + Count);
}
