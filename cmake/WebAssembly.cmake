# SPDX-License-Identifier: MIT
# The WebAssembly build (the preset wasm): Debian's emscripten toolchain
# file, then this, included by the top-level CMakeLists.txt. The libraries
# come from LINES_WASM_LIBRARIES, where scripts/wasm.sh builds GMP, MPFR
# and GoogleTest from Debian's sources; the programs run under node.
if(NOT LINES_WASM_LIBRARIES OR NOT EXISTS "${LINES_WASM_LIBRARIES}/lib/pkgconfig/mpfr.pc")
  message(FATAL_ERROR "LINES_WASM_LIBRARIES must name the libraries built for WebAssembly "
                      "(bash scripts/wasm.sh libraries builds them)")
endif()

# The failures are C++ exceptions: WebAssembly's own, which cost nothing
# until one is thrown (every object and every link must agree).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# The warnings of the native build: clang's -Wconversion, unlike GCC's in
# C++, also warns of every change of signedness.
add_compile_options(-Wno-sign-conversion)

# std::bit_cast, which the C++ library of Debian's emscripten lacks.
add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_CURRENT_LIST_DIR}/WebAssemblyBitCast.h>")

# Libraries, headers and packages from there or from emscripten's own
# sysroot, never from this machine.
list(APPEND CMAKE_FIND_ROOT_PATH ${LINES_WASM_LIBRARIES})
list(APPEND CMAKE_PREFIX_PATH ${LINES_WASM_LIBRARIES})
set(ENV{PKG_CONFIG_LIBDIR} ${LINES_WASM_LIBRARIES}/lib/pkgconfig)

# Debian's emscripten runs its JavaScript optimiser, when it links, under
# node with Debian's acorn, which Debian's own node finds in /usr/share/nodejs
# but another node (nodesource's) only when told.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# ctest and gtest_discover_tests run the programs under node. Without
# --no-experimental-fetch, node 18 and 20 try to fetch the .wasm beside a
# program as a URL and fail to load it.
find_program(LINES_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LINES_NODE} --no-experimental-fetch)
