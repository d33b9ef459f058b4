# SPDX-License-Identifier: MIT
# Cross-building for another Debian architecture with Debian's cross
# compiler, against that architecture's packages unpacked into a sysroot
# (scripts/cross.sh makes it), and running what the build runs, and the
# tests, under qemu-user. The per-architecture files beside this one set
# LINES_CROSS_TRIPLE and LINES_CROSS_QEMU and include it; the sysroot comes
# as -DLINES_SYSROOT=DIR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LINES_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LINES_CROSS_TRIPLE}-g++)

# try_compile runs this file again in a project of its own: hand it the
# sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LINES_SYSROOT)
if(NOT LINES_SYSROOT OR NOT IS_DIRECTORY "${LINES_SYSROOT}/usr/lib/${LINES_CROSS_TRIPLE}")
  message(FATAL_ERROR "LINES_SYSROOT must name a sysroot of ${LINES_CROSS_TRIPLE} (scripts/cross.sh makes one)")
endif()
set(CMAKE_SYSROOT ${LINES_SYSROOT})

# Libraries, headers and CMake packages from the sysroot only; programs
# (pkg-config, Qt's moc, rcc and uic) from this machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${LINES_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${LINES_SYSROOT}/usr/lib/${LINES_CROSS_TRIPLE}/pkgconfig:${LINES_SYSROOT}/usr/share/pkgconfig")

# Qt's build tools are the host's (the same Qt version as the sysroot's).
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# The loader and every library a program opens come from the sysroot;
# gtest_discover_tests and ctest run the tests through this. Qt does not find
# its plugins through qemu's redirection of paths: it is told where they are.
# Cached, so that the benchmarks' scripts run the build's programs the same
# way.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env QT_PLUGIN_PATH=${LINES_SYSROOT}/usr/lib/${LINES_CROSS_TRIPLE}/qt6/plugins
    ${LINES_CROSS_QEMU} -L ${LINES_SYSROOT}
    CACHE STRING "How the build runs the programs it builds")
