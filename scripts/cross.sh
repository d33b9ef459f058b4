#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the program and its tests for another Debian architecture and
# runs the tests there under qemu-user:
#
#   bash scripts/cross.sh ARCH build          sysroot, configure and build
#   bash scripts/cross.sh ARCH test [ARGS]    ctest with ARGS in that build
#   bash scripts/cross.sh ARCH sysroot        only make the sysroot
#
# ARCH is arm64 (every test but those that need an X server) or s390x,
# big-endian (the Qt-free tests: base/, numbers/, drawing/ and command/), built
# with the presets cross-ARCH in build-cross-ARCH. The cross compiler and qemu-user come from scripts/setup.sh;
# the libraries the program builds against (Qt, GMP, MPFR, GoogleTest, Google
# Benchmark) are ARCH's Debian packages, unpacked into build-cross-ARCH/sysroot
# with `apt-get download` and `dpkg-deb -x`: installing them beside this
# machine's own would upgrade those to the same versions. apt works on a
# state folder of its own there, so this machine's package lists and dpkg
# architectures stay as they are and no root is needed. The sysroot is
# made again only when the packages' versions change.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-} action=${2:-}
case $arch in
  arm64 | s390x) ;;
  *) echo "usage: $0 arm64|s390x build|test|sysroot [ctest arguments]" >&2; exit 2 ;;
esac
shift 2 || { echo "usage: $0 $arch build|test|sysroot [ctest arguments]" >&2; exit 2; }

build=$PWD/build-cross-$arch
sysroot=$build/sysroot
# What the build links and the tests open, the libraries of setup.sh's
# lists; apt adds what they depend on.
packages=(qt6-base-dev libgl-dev libglib2.0-dev libxcb1-dev libx11-dev libgmp-dev libmpfr-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)

# apt for ARCH on a state folder of its own, reading this machine's sources.
apt_state=$build/apt
apt_options=(-q -c "$apt_state/apt.conf" -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch"
  -o "Dir::State=$apt_state" -o "Dir::State::status=$apt_state/status"
  -o "Dir::Cache=$apt_state/cache" -o "Acquire::Languages=none"
  # Its downloads go to a folder of ours, which apt's own user may not reach.
  -o "APT::Sandbox::User=$(id -un)")

make_sysroot() {
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
  touch "$apt_state/status"
  # The machine's hooks after an update or an install are for its own lists.
  printf '#clear %s;\n' APT::Update::Post-Invoke APT::Update::Post-Invoke-Success \
    DPkg::Pre-Invoke DPkg::Post-Invoke >"$apt_state/apt.conf"
  if ! apt-get "${apt_options[@]}" update >"$apt_state/update.log" 2>&1; then
    cat "$apt_state/update.log"
    # Without the archive, the sysroot made last time still builds.
    [[ -f $sysroot/.packages ]] || return 1
    echo "sysroot $arch: the package lists could not be updated; the sysroot made before is kept"
    return
  fi
  # Everything an empty ARCH system would install for the packages, with
  # the versions, from apt's own resolution (first of each alternative, no
  # recommends).
  local wanted
  wanted=$(apt-get "${apt_options[@]}" --simulate --no-install-recommends install "${packages[@]}" |
    sed -nE 's/^Inst ([^ ]+) \(([^ ]+) .*/\1=\2/p' | sort)
  [[ -n $wanted ]] || { echo "apt found nothing to unpack for $arch" >&2; return 1; }
  if [[ -f $sysroot/.packages && $(<"$sysroot/.packages") == "$wanted" ]]; then
    echo "sysroot $arch: $(wc -l <<<"$wanted") packages, as before"
    return
  fi
  echo "sysroot $arch: unpacking $(wc -l <<<"$wanted") packages"
  local debs=$apt_state/debs
  rm -rf "$sysroot" "$debs"
  mkdir -p "$sysroot" "$debs"
  # shellcheck disable=SC2046 # one argument per package
  (cd "$debs" && apt-get "${apt_options[@]}" download $wanted >"$apt_state/download.log" 2>&1) ||
    { cat "$apt_state/download.log"; return 1; }
  local deb
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  # Links that name an absolute path (libm.so -> /lib/.../libm.so.6) must
  # stay inside the sysroot.
  local link target
  find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
  done
  # The locales the tests use, made for ARCH: the C library reads them in
  # its own byte order, and this machine's are little-endian.
  local order=--little-endian
  [[ $arch == s390x ]] && order=--big-endian
  mkdir -p "$sysroot/usr/lib/locale"
  localedef --prefix="$sysroot" "$order" -i C -f UTF-8 C.UTF-8 &&
    localedef --prefix="$sysroot" "$order" -i de_DE -f UTF-8 de_DE.UTF-8 ||
    { echo "cannot make the locales of the sysroot" >&2; return 1; }
  rm -rf "$debs"
  echo "$wanted" >"$sysroot/.packages"
}

# The presets cross-ARCH build and test (on s390x only the Qt-free tests:
# those of tests/base, tests/numbers, tests/drawing and tests/command; the
# tests of the targets left unbuilt stand in ctest's list as TARGET_NOT_BUILT
# and are left out).
case $action in
  sysroot) make_sysroot ;;
  build)
    make_sysroot
    cmake --preset "cross-$arch"
    cmake --build --preset "cross-$arch"
    ;;
  test) ctest --preset "cross-$arch" "$@" ;;
  *) echo "usage: $0 $arch build|test|sysroot [ctest arguments]" >&2; exit 2 ;;
esac
