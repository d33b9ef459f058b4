#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the locales NAME... as NAME.UTF-8 in FOLDER with localedef (from the
# Debian package locales), for the tests that read a locale's separators
# through LOCPATH. No root is needed. A locale that cannot be made is left
# out; the tests that need it then say they are skipped. A first argument
# --big-endian or --little-endian makes them in that byte order, for a
# C library of another architecture (under qemu).
#
#   bash tests/numbers/make_locales.sh [--big-endian] build/tests/numbers/locales ps_AF fr_FR
set -uo pipefail
order=()
[[ ${1:-} == --big-endian || ${1:-} == --little-endian ]] && { order=("$1"); shift; }
folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
  made=$folder/$name.UTF-8
  [[ -s $made/LC_NUMERIC ]] && continue
  (localedef "${order[@]}" -i "$name" -f UTF-8 "$made" >"$folder/$name.log" 2>&1
   [[ -s $made/LC_NUMERIC ]] || echo "cannot make $name.UTF-8: $(tail -1 "$folder/$name.log")") &
done
wait
exit 0
