#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page says what the README and the program say: the same
# options as the program's --help and the README's command line, the same
# exit codes as the README, failure messages from the README's table, the
# right angle of perpendicular lines, and the sections a reader looks for.
#
#   bash tests/install/check_manual.sh PROGRAM MANUAL_PAGE README
set -euo pipefail
program=$1 page=$2 readme=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 groff -man -Tutf8 -P-cbou "$page")
# section NAME: the page's section of that name, without its heading.
section() { awk -v name="$1" '/^[A-Z]/ {on = ($0 == name); next} on' <<<"$text"; }

for name in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS ENVIRONMENT "EXIT STATUS" BUGS "SEE ALSO"; do
  [[ -n $(section "$name") ]] || fail "the manual page has no section $name"
done

# Options: the long options of the page, of --help and of the README's
# command line are the same.
long_options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
page_options=$(section OPTIONS | long_options)
help_options=$("$program" --help | long_options)
readme_options=$(sed -n '/^## The command line/,/^## /p' "$readme" | grep -E '^    lines ' | long_options)
[[ $page_options == "$help_options" ]] ||
  fail "options: the manual page has $(echo $page_options), --help $(echo $help_options)"
[[ $page_options == "$readme_options" ]] ||
  fail "options: the manual page has $(echo $page_options), the README $(echo $readme_options)"

# Exit codes: the page's are the README's.
page_codes=$(section "EXIT STATUS" | grep -oE '^ +[0-9]+ ' | tr -d ' ' | sort -u)
readme_codes=$(grep -oE 'exit code [0-9]+' "$readme" | grep -oE '[0-9]+' | sort -u)
[[ $page_codes == "$readme_codes" ]] ||
  fail "exit codes: the manual page has $(echo $page_codes), the README $(echo $readme_codes)"

# Every failure message the page quotes is one of the README's table, and
# the page names no failure that is none.
readme_messages=$(grep -oE '^\| `[^`]+` \|' "$readme" | sed -E 's/^\| `(.*)` \|$/\1/')
quoted=$(section DESCRIPTION | tr '\n' ' ' | grep -oE '“[^”]*(invalid float|overflow|context)[^”]*”' | sed 's/^“//; s/”$//')
[[ -n $quoted ]] || fail "the manual page quotes no failure message"
while IFS= read -r message; do
  grep -qxF -- "$message" <<<"$readme_messages" ||
    fail "the manual page quotes \"$message\", which is no message of the README's table"
done <<<"$quoted"
description=$(section DESCRIPTION | tr '\n' ' ' | tr -s ' ')
grep -qi 'perpendicular[^.]*error box' <<<"$description" &&
  fail "the manual page says perpendicular lines bring up an error box"
angle=1.57079632679489
grep -qF "$angle" <<<"$description" || fail "the manual page does not give perpendicular lines $angle"
grep -qF "\"$angle\" (π/2)" "$readme" || fail "the README does not give perpendicular lines $angle"
echo "the manual page agrees with the README and the program"
