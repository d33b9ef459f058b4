# SPDX-License-Identifier: MIT
# arm64: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DLINES_SYSROOT=DIR
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LINES_CROSS_TRIPLE aarch64-linux-gnu)
set(LINES_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
