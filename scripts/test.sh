#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, checks the format and licence lines of the
# sources, builds the program twice (as shipped, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both, then runs each
# fuzz target of the number text for a short while, then cross-builds for
# arm64 and s390x and runs the tests there under qemu, builds the Qt-free
# core in WebAssembly and runs its tests under node and the web page's in
# Chromium, and last runs the run command and the checks that hang on the
# installed packages again in a fresh Debian root.
#
#   bash scripts/test.sh [STAGE...]
#
# STAGE is one of format, licence, default, asan, fuzz, cross-arm64,
# cross-s390x, wasm, web, fresh-root (all of them, in this order, when none
# is named), or installed: the install checks of the preset default and the
# sanitizer build's tests of generated locales, the tests that hang on what
# setup.sh installs rather than on the code.
set -uo pipefail
cd "$(dirname "$0")/.."

all_stages=(format licence default asan fuzz cross-arm64 cross-s390x wasm web fresh-root)
stages=("$@")
((${#stages[@]})) || stages=("${all_stages[@]}")
for name in "${stages[@]}"; do
  [[ " ${all_stages[*]} installed " == *" $name "* ]] ||
    { echo "usage: $0 [STAGE...]; a STAGE is one of ${all_stages[*]} installed" >&2; exit 2; }
done

bash scripts/setup.sh || exit
times=("setup $SECONDS s")

# The number-text tests read the settings from a comma locale as well; make
# it where we may, otherwise those tests report themselves skipped.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  elif sudo -n true 2>/dev/null; then sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  fi
fi

# The tests that make their own locales with localedef (no root needed) must
# run here, where setup.sh has installed it: a locale they cannot make is a
# failure, not a skip.
export LINES_LOCALES_REQUIRED=1

# Every stage runs even after one fails, and the last line sums them all up
# as "N passed, N failed": each test of each preset counts, and so does each
# stage that is not a test (the format and licence checks, a preset's
# configure and build), once.
passed=0 failed=0 failures=()
# stage NAME COMMAND...: a stage that is not a test.
stage() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
    return 1
  fi
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# count NAME STATUS: adds the tests of the ctest run in $log, which ended
# with STATUS, to the sums.
count() {
  local name=$1 status=$2 counts run_failed run_total
  # ctest's own count: "100% tests passed, 0 tests failed out of 84".
  counts=$(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' "$log" | tail -1)
  if [[ -n $counts ]]; then
    read -r run_failed run_total <<<"$counts"
    passed=$((passed + run_total - run_failed))
    failed=$((failed + run_failed))
    ((run_failed == 0 && status == 0)) || failures+=("$name: tests")
    # A ctest that fails with no failed test (no test found, say) still fails.
    ((run_failed > 0 || status == 0)) || failed=$((failed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name: tests (no count)")
  fi
}

# source_files PATTERN...: the source files whose paths match one of the
# extended regular expressions, NUL-terminated: git's list in a checkout,
# else (sources unpacked from a tarball) every file but the build folders'.
source_files() {
  local IFS='|'
  if [[ -e .git ]]; then
    command -v git >/dev/null || { echo "git is not installed" >&2; return 1; }
    git ls-files -z
  else
    find . \( -path './build*' -o -path ./.git -o -path ./.cache \) -prune -o -type f -printf '%P\0'
  fi | grep -zE "$*"
}
# checked_files PATTERN...: source_files, failing when it finds none: a check
# of no file checks nothing.
checked_files() {
  local files
  files=$(source_files "$@" | tr '\0' '\n') || true
  [[ -n $files ]] || { echo "no files match $*: nothing to check" >&2; return 1; }
  printf '%s\n' "$files"
}

# Layout is settled by the checked-in .clang-format, never in review.
check_format() {
  command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; return 1; }
  local files
  files=$(checked_files '\.(cpp|h)$') || return
  echo "$(wc -l <<<"$files") C++ files"
  tr '\n' '\0' <<<"$files" | xargs -0 clang-format --dry-run --Werror
}

# Every source file names its licence in its first lines.
check_licence() {
  local files file missing=()
  files=$(checked_files '\.(cpp|h|sh|py|cmake|js|mjs|html|css)$' '(^|/)CMakeLists\.txt$') || return
  echo "$(wc -l <<<"$files") source files"
  while IFS= read -r file; do
    head -2 "$file" | grep -q "SPDX-License-Identifier: MIT" || missing+=("$file")
  done <<<"$files"
  ((${#missing[@]} == 0)) || { echo "no SPDX-License-Identifier line in: ${missing[*]}"; return 1; }
}

# test_preset PRESET [TARGET... --] [CTEST ARGS...]: configures and builds the
# preset (only TARGETs, when named) and runs its tests.
test_preset() {
  local preset=$1 targets=() status=0
  shift
  if [[ " $* " == *" -- "* ]]; then
    while [[ $1 != -- ]]; do targets+=(--target "$1"); shift; done
    shift
  fi
  stage "$preset: build" bash -c 'cmake --preset "$1" && cmake --build --preset "$1" "${@:2}"' \
    - "$preset" "${targets[@]}" || return 0
  ctest --preset "$preset" -j "$(nproc)" "$@" 2>&1 | tee "$log" || status=$?
  count "$preset" "$status"
}

# The checks that hang on what setup.sh installed rather than on the code:
# the install checks of the program as shipped, and the locales the
# sanitizer build's tests make, where a suppression names a C library
# frame.
test_installed() {
  test_preset default app/all -- -R '^install_'
  test_preset asan test_ReadFormatSettings -- -R 'GeneratedLocale\.'
}

# The same tests cross-built for arm64, and the Qt-free ones for s390x, a
# big-endian machine, run under qemu (scripts/cross.sh; not the ones that
# need an X server).
test_cross() {
  local arch=$1 status=0
  stage "cross-$arch: build" bash scripts/cross.sh "$arch" build || return 0
  bash scripts/cross.sh "$arch" test -j "$(nproc)" 2>&1 | tee "$log" || status=$?
  count "cross-$arch" "$status"
}

# The Qt-free core built with emscripten, its tests run under node
# (scripts/wasm.sh).
test_wasm() {
  local status=0
  stage "wasm: build" bash scripts/wasm.sh build || return 0
  bash scripts/wasm.sh test -j "$(nproc)" 2>&1 | tee "$log" || status=$?
  count wasm "$status"
}

# The web page in Debian's Chromium (scripts/web.sh test): node's test
# runner, whose own counts are added; a browser that cannot start fails.
test_web() {
  local status=0 web_passed web_failed
  bash scripts/web.sh test 2>&1 | tee "$log" || status=$?
  web_passed=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$log" | tail -1)
  web_failed=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$log" | tail -1)
  if [[ -n $web_passed && -n $web_failed ]]; then
    passed=$((passed + web_passed))
    failed=$((failed + web_failed))
    ((web_failed == 0 && status == 0)) || failures+=("web: tests")
    ((web_failed > 0 || status == 0)) || failed=$((failed + 1))
  else
    failed=$((failed + 1))
    failures+=("web: tests (no count)")
  fi
}

# What setup.sh installs is all a clean Debian 12 needs: the run command and
# the checks that hang on the installed packages, again in a root made with
# debootstrap (scripts/fresh_root.sh), where nothing installed on this
# machine can stand in for a missing package. Its tests count here too.
test_fresh_root() {
  if [[ -n ${LINES_FRESH_ROOT:-} ]]; then
    echo "skipped: this is the fresh root"
    return
  fi
  local status=0 counts run_passed run_failed
  bash scripts/fresh_root.sh installed 2>&1 | tee "$log" || status=$?
  counts=$(sed -nE 's/^fresh root: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/p' "$log" | tail -1)
  if [[ -n $counts ]]; then
    read -r run_passed run_failed <<<"$counts"
    passed=$((passed + run_passed))
    failed=$((failed + run_failed))
    ((run_failed == 0 && status == 0)) || failures+=("fresh root")
    ((run_failed > 0 || status == 0)) || failed=$((failed + 1))
  else
    failed=$((failed + 1))
    failures+=("fresh root (no count)")
  fi
}

for name in "${stages[@]}"; do
  echo "== $name"
  start=$SECONDS
  case $name in
    format) stage format check_format ;;
    licence) stage licence check_licence ;;
    default | asan | fuzz) test_preset "$name" ;;
    installed) test_installed ;;
    cross-arm64 | cross-s390x) test_cross "${name#cross-}" ;;
    wasm) test_wasm ;;
    web) test_web ;;
    fresh-root) test_fresh_root ;;
  esac
  times+=("$name $((SECONDS - start)) s")
done

echo "== summary"
printf 'time: %s\n' "${times[@]}" "all $SECONDS s"
for failure in "${failures[@]}"; do echo "failed: $failure"; done
echo "$passed passed, $failed failed"
((failed == 0))
