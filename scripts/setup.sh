#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs: with "run", only what
# building, running, installing and packaging the program need
# (scripts/run.sh); without, what the tests, benchmarks and fuzzing need as
# well (scripts/test.sh).
# Quick when everything is already there: apt is asked only for what is missing.
set -euo pipefail

run_packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libgmp-dev libmpfr-dev libglib2.0-dev
  # run: a font for the window's text
  fonts-dejavu-core
  # install and package: cpack's dependency finder (dpkg-shlibdeps) and the
  # file types it asks for
  dpkg-dev file
)
test_packages=(
  # tests and benchmarks; git lists the files the format and licence
  # checks read
  git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool x11-utils xclip imagemagick python3-xlib libx11-dev
  # the window icon's test reads it back from the X server
  libxcb1-dev
  locales
  # the window on a real Wayland compositor: Qt's Wayland plugin, weston
  qt6-wayland weston
  # the screen reader's view: a session bus, the accessibility bus, AT-SPI from Python
  dbus-daemon dbus-bin at-spi2-core gir1.2-atspi-2.0 python3-gi
  # the screen reader itself, and the speech it talks to (the tests' sound goes nowhere)
  orca speech-dispatcher speech-dispatcher-audio-plugins
  # sanitizers and fuzzing
  clang libclang-rt-14-dev libfuzzer-14-dev
  # desktop integration checks and packaging
  desktop-file-utils appstream groff-base lintian
  # the tests on arm64 and s390x (scripts/cross.sh): cross compilers, qemu
  g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user
  # the clean Debian root the run command and the install checks run in
  # again (scripts/fresh_root.sh)
  debootstrap
  # the WebAssembly build (scripts/wasm.sh): emscripten, node to run it, what
  # GMP's and MPFR's Debian sources build with, GoogleTest's sources, and
  # brotli for the module's compressed size
  emscripten nodejs autoconf automake libtool m4 xz-utils googletest brotli
)

# The web page (scripts/web.sh): what the WebAssembly build needs of the
# list above (its libraries are made from Debian sources), and Python's
# static file server; its tests: Debian's Chromium, and npm for their driver
# when the node installed has none of its own.
web_packages=(
  cmake ninja-build pkg-config emscripten nodejs autoconf automake libtool m4 xz-utils
  googletest dpkg-dev
  python3
)
web_test_packages=(chromium)
command -v npm >/dev/null || web_test_packages+=(npm)

case ${1:-all} in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  web-test) packages=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  *) echo "usage: $0 [run|web|web-test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -q
  "${sudo[@]}" apt-get install -o DPkg::Lock::Timeout=900 -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
