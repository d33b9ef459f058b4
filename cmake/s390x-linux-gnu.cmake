# SPDX-License-Identifier: MIT
# s390x, big-endian: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake -DLINES_SYSROOT=DIR
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LINES_CROSS_TRIPLE s390x-linux-gnu)
set(LINES_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
