#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Qt-free core (base/, numbers/, drawing/, command/) and its
# tests in WebAssembly with Debian's emscripten and runs the tests under
# node:
#
#   bash scripts/wasm.sh build          libraries, configure and build
#   bash scripts/wasm.sh test [ARGS]    ctest with ARGS in that build
#   bash scripts/wasm.sh libraries      only build the libraries
#
# The build is the preset wasm in build-wasm. GMP and MPFR are built from
# Debian's source packages, fetched with `apt-get source` into
# build-wasm/libraries through a sources list of its own (the machine's deb
# lines as deb-src lines) and apt state kept there too, so that this
# machine's lists stay as they are; GoogleTest from the sources of Debian's
# googletest package. They are installed into build-wasm/libraries/prefix
# and made again only when a source package's version, emscripten's or the
# recipe below changes.
set -euo pipefail
cd "$(dirname "$0")/.."

action=${1:-}
shift || { echo "usage: $0 build|test|libraries [ctest arguments]" >&2; exit 2; }

build=$PWD/build-wasm
libraries=$build/libraries
prefix=$libraries/prefix
sources=(gmp mpfr4)

# Debian's emscripten runs its JavaScript optimiser under node with the
# acorn of Debian's node-acorn, which Debian's own node finds in
# /usr/share/nodejs; another node (nodesource's) is told where it is.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

apt_state=$libraries/apt
apt_options=(-q -c "$apt_state/apt.conf"
  -o "Dir::State=$apt_state" -o "Dir::State::status=$apt_state/status"
  -o "Dir::Cache=$apt_state/cache" -o "Acquire::Languages=none"
  -o "Dir::Etc::sourcelist=$apt_state/sources.list" -o "Dir::Etc::sourceparts=$apt_state/sources.list.d"
  -o "APT::Sandbox::User=$(id -un)")

# The machine's sources, one-line and deb822, as deb-src entries.
write_sources() {
  local file
  : >"$apt_state/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] && sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$apt_state/sources.list"
  done
  mkdir -p "$apt_state/sources.list.d"
  : >"$apt_state/sources.list.d/machine.sources"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    # Each stanza whose types name deb, once more as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file" \
      >>"$apt_state/sources.list.d/machine.sources"
  done
}

make_libraries() {
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
  touch "$apt_state/status"
  printf '#clear %s;\n' APT::Update::Post-Invoke APT::Update::Post-Invoke-Success \
    DPkg::Pre-Invoke DPkg::Post-Invoke >"$apt_state/apt.conf"
  write_sources
  # A source the archive has no deb-src index for only warns; what matters
  # is whether apt-get source finds the packages below.
  apt-get "${apt_options[@]}" update >"$apt_state/update.log" 2>&1 || true
  # The source packages apt would fetch, by their .dsc files (name and
  # version), the versions of the installed googletest sources and
  # emscripten, and this recipe itself.
  local wanted
  wanted=$(apt-get "${apt_options[@]}" source --print-uris "${sources[@]}" 2>/dev/null |
    sed -nE "s/^'[^']*' ([^ ]+\.dsc) .*/\1/p" | sort)
  if [[ $(grep -c . <<<"$wanted") -ne ${#sources[@]} ]]; then
    cat "$apt_state/update.log"
    [[ -f $prefix/.versions ]] || { echo "no source package of ${sources[*]} found" >&2; return 1; }
    echo "libraries: the source lists could not be read; the libraries built before are kept"
    return
  fi
  wanted+=$'\n'$(dpkg-query -W -f='${Package}_${Version}\n' googletest emscripten)
  wanted+=$'\n'recipe_$(declare -f make_libraries | sha256sum | cut -c1-16)
  if [[ -f $prefix/.versions && $(<"$prefix/.versions") == "$wanted" ]]; then
    echo "libraries: $(tr '\n' ' ' <<<"$wanted")as before"
    return
  fi
  echo "libraries: building $(tr '\n' ' ' <<<"$wanted")"
  local work=$libraries/work jobs
  jobs=$(nproc)
  ((jobs > 8)) && jobs=8
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  (cd "$work" && apt-get "${apt_options[@]}" source "${sources[@]}" >"$libraries/source.log" 2>&1) ||
    { cat "$libraries/source.log"; return 1; }
  # The sources as Debian's packages build them: their patches applied by
  # apt-get source, and gmp's build files remade by autoreconf, as its patch
  # leaves out the manual, which its source package does not carry. The
  # libraries only: no manual is made (MAKEINFO).
  # Static, with no assembly, for a 32-bit machine whose long has 32 bits;
  # gmpxx's stream operators with the exceptions the program is built with.
  (cd "$work"/gmp-*/ && autoreconf -fi &&
    emconfigure ./configure --host=none --prefix="$prefix" --disable-shared --enable-static \
      --disable-assembly --enable-cxx CFLAGS=-O2 CXXFLAGS="-O2 -fwasm-exceptions" &&
    emmake make -j"$jobs" MAKEINFO=true && emmake make install MAKEINFO=true) >"$libraries/gmp.log" 2>&1 ||
    { tail -50 "$libraries/gmp.log"; return 1; }
  (cd "$work"/mpfr4-*/ &&
    emconfigure ./configure --host=none --prefix="$prefix" --disable-shared --enable-static \
      --with-gmp="$prefix" --disable-thread-safe CFLAGS=-O2 &&
    emmake make -j"$jobs" MAKEINFO=true && emmake make install MAKEINFO=true) >"$libraries/mpfr.log" 2>&1 ||
    { tail -50 "$libraries/mpfr.log"; return 1; }
  (emcmake cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON \
    -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fwasm-exceptions &&
    cmake --build "$work/googletest" -j"$jobs" && cmake --install "$work/googletest") \
    >"$libraries/googletest.log" 2>&1 || { tail -50 "$libraries/googletest.log"; return 1; }
  rm -rf "$work"
  echo "$wanted" >"$prefix/.versions"
}

case $action in
  libraries) make_libraries ;;
  build)
    make_libraries
    cmake --preset wasm
    cmake --build --preset wasm
    ;;
  test) ctest --preset wasm "$@" ;;
  *) echo "usage: $0 build|test|libraries [ctest arguments]" >&2; exit 2 ;;
esac
