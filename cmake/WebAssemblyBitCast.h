// SPDX-License-Identifier: MIT
#pragma once
// std::bit_cast for the WebAssembly build, whose C++ library (emscripten
// 3.1.6's libc++ in Debian 12) predates it; its compiler has the builtin
// that later libraries make it of. Every C++ file of that build includes
// this first (cmake/WebAssembly.cmake); elsewhere the library's own serves.
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& Value) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
                is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, Value);
}
}  // namespace std
#endif
