#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program twice (as shipped, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both,
# then runs each fuzz target of the number text for a short while, then
# cross-builds for arm64 and s390x and runs the tests there under qemu.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit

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

# Layout is settled by the checked-in .clang-format, never in review.
echo "== format"
stage format bash -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror" || true

# Every source file names its licence in its first lines.
echo "== licence"
stage licence bash -c '
  missing=$(git ls-files | grep -E "\.(cpp|h|sh|py|cmake)$|(^|/)CMakeLists\.txt$" |
    while read -r file; do head -2 "$file" | grep -q "SPDX-License-Identifier: MIT" || echo "$file"; done)
  [[ -z $missing ]] || { echo "no SPDX-License-Identifier line in:" $missing; exit 1; }' || true

for preset in default asan fuzz; do
  echo "== build and test: $preset"
  stage "$preset: build" bash -c "cmake --preset '$preset' && cmake --build --preset '$preset'" || continue
  status=0
  ctest --preset "$preset" -j "$(nproc)" 2>&1 | tee "$log" || status=$?
  count "$preset" "$status"
done

# The same tests cross-built for arm64, and the Qt-free ones for s390x, a
# big-endian machine, run under qemu (scripts/cross.sh; not the ones that
# need an X server).
for arch in arm64 s390x; do
  echo "== cross build and test: $arch"
  stage "cross-$arch: build" bash scripts/cross.sh "$arch" build || continue
  status=0
  bash scripts/cross.sh "$arch" test -j "$(nproc)" 2>&1 | tee "$log" || status=$?
  count "cross-$arch" "$status"
done

echo "== summary"
for failure in "${failures[@]}"; do echo "failed: $failure"; done
echo "$passed passed, $failed failed"
((failed == 0))
