// SPDX-License-Identifier: MIT
// The program as it ships, with one thing more for the end-to-end test of an
// error box that cannot be shown: no memory is left for anything while the
// box is being made (the application's idle lock is raised for exactly that
// time), so making it fails as it would when memory runs out.
#include <cstdlib>
#include <new>

#include "Application.h"

namespace {
bool NoMemoryForTheBox() { return Application && Application->IdleLock() > 0; }
}  // namespace

// Every allocation of the program comes here, and goes back to free.
void* operator new(std::size_t Size) {
  if (NoMemoryForTheBox()) throw std::bad_alloc();
  if (void* Memory = std::malloc(Size ? Size : 1)) return Memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  if (NoMemoryForTheBox()) return nullptr;
  return std::malloc(Size ? Size : 1);
}
void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept {
  return operator new(Size, Tag);
}
void operator delete(void* Memory) noexcept { std::free(Memory); }
void operator delete[](void* Memory) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete(void* Memory, const std::nothrow_t&) noexcept { std::free(Memory); }
void operator delete[](void* Memory, const std::nothrow_t&) noexcept { std::free(Memory); }
