#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program twice (as shipped, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test in both,
# then runs each fuzz target of the number text for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# The number-text tests read the settings from a comma locale as well; make
# it where we may, otherwise those tests report themselves skipped.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  elif sudo -n true 2>/dev/null; then sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  fi
fi

# Layout is settled by the checked-in .clang-format, never in review.
echo "== format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

for preset in default asan fuzz; do
  echo "== build and test: $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done
