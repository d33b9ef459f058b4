#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a person hears it with Orca, the screen reader of
# Debian's desktops: under Xvfb and openbox, on a session bus of the test's
# own with the accessibility bus, Orca runs with speech-dispatcher (its
# dummy output, sound going nowhere) and writes down all it speaks. Keys
# alone drive the program: Tab into the fields, type, Tab to "Enter", Space.
# Orca must speak both results once, the focus staying on "Enter"; after a
# failure, the error box as an alert with its text and its button OK; then
# Return takes OK, and back on "Enter" Orca says that the results shown are
# the last successful command's; the next command speaks its own, and Alt+F4
# ends the program with exit code 0.
#
#   bash tests/app/e2e_orca.sh PROGRAM
set -euo pipefail
program=$1

source "$(dirname "$0")/accessibility_session.sh"

name=$(basename "$program")
name=${name%.*}
angle='Угол между прямыми(рад): 0.32175055439664'
crossing='Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)'

# Orca and speech-dispatcher keep their settings in a home of the test's
# own; Orca finds speech-dispatcher at its socket and starts no other.
home=$work/home
mkdir -p "$home/speechd" "$home/orca"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock SPEECHD_CMD=/bin/false
printf 'default_driver=null\n' >"$home/.libao"
cat >"$home/speechd/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
CONF
speech-dispatcher -s -t 0 -C "$home/speechd" -L "$work" -S "$work/speechd.sock" \
  >"$work/speechd.log" 2>&1 &
pids+=($!)
logs+=(speechd)
wait_for 60 test -S "$work/speechd.sock" ||
  fail "speech-dispatcher: expected its socket $work/speechd.sock, got none"

# What Orca speaks, as its log of speech has it (one record a line, each
# "SPEECH OUTPUT: '…'"), written down at once through Orca's own hook for
# a user's additions. Its debug output, kept for a failure, comes in blocks.
speech=$work/speech.log
: >"$speech"
cat >"$home/orca/orca-customizations.py" <<PY
import logging
logging.getLogger("speech").addHandler(logging.FileHandler("$speech"))
PY
# Orca starts only when no other process named orca of the same user runs,
# whatever session it is in; it asks pgrep. The test's Orca is alone in its
# session (its own buses and display), so tests side by side and a user's
# own Orca must not stop it: its pgrep finds none.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/pgrep"
chmod +x "$work/bin/pgrep"
PATH=$work/bin:$PATH orca -u "$home/orca" --debug-file "$work/orca.debug" >"$work/orca.log" 2>&1 &
pids+=($!)
logs+=(orca speech)
harmless_lines+=(
  # Orca without a braille display.
  'BrlAPI'
  # Qt asks the registry about each key and stops waiting for the answer
  # after a short time; the key goes on to the window.
  'QSpiApplication::keyEventError'
)
# fail_heard MESSAGE: fails, keeping Orca's debug output beside the picture.
fail_heard() {
  [[ -z ${E2E_FAILURE_SHOT:-} ]] || cp "$work/orca.debug" "${E2E_FAILURE_SHOT%.png}.orca-debug.txt"
  fail "$@"
}

# spoken_since FROM [BYTES]: the records in the speech log from byte FROM
# on (BYTES of it, or to its end), one a line, a line break inside a record
# written as \n.
spoken_since() {
  local part=(cat)
  [[ -z ${2:-} ]] || part=(head -c "$2")
  tail -c +$(($1 + 1)) "$speech" | "${part[@]}" |
    awk '/^SPEECH OUTPUT: / { if (r != "") print r; r = $0; next } { r = r "\\n" $0 } END { if (r != "") print r }'
}
# heard_since OFFSET RECORD: whether Orca has spoken that record since then.
heard_since() { spoken_since "$1" | grep -qxF -- "SPEECH OUTPUT: '$2'"; }
# mark: the speech log's present end.
mark() { stat -c %s "$speech"; }
# wait_heard OFFSET RECORD: waits for Orca to speak the record.
wait_heard() {
  wait_for 60 heard_since "$1" "$2" ||
    fail_heard "Orca: expected it to say \"$2\", it said:$(printf '\n  %s' "$(spoken_since "$1")")"
}
# said WHAT EXPECTED GOT: fails unless Orca said just what was expected.
said() {
  [[ $3 == "$2" ]] || fail_heard "what Orca said $1: expected$(printf '\n  %s' "$2"), got$(printf '\n  %s' "$3")"
}

wait_heard 0 'Screen reader on.'

# Qt's accessibility bridge keeps a copy of each key event (a QKeyEvent, 88
# bytes, and its text) until the screen reader has said whether it takes the
# key; one still waiting when the program ends, the Alt of Alt+F4, is never
# given back. QtGui is built without frame pointers, so the leak's stack
# ends in it: the sanitizer build lets that pass for this program run only.
if [[ ${LSAN_OPTIONS:-} == *suppressions=* ]]; then
  suppressions=${LSAN_OPTIONS#*suppressions=}
  suppressions=${suppressions%%:*}
  { cat "$suppressions"; echo 'leak:libQt6Gui.so'; } >"$work/lsan.supp"
  export LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=$suppressions/suppressions=$work/lsan.supp}
fi

# The program as a desktop with Orca on starts it: Orca has told the
# accessibility bus that a reader is there, and Qt asks it.
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
ready_window window Form1
wait_heard 0 'Enter push button.'

# Into each field, the reader following the focus; then to "Enter".
for field in m:2 k:1 p:1 q:3; do
  at=$(mark)
  keys_to "$window" Tab
  wait_heard "$at" "${field%%:*} text."
  type_to "$window" "${field#*:}"
done
at=$(mark)
keys_to "$window" Tab
wait_heard "$at" 'Enter push button.'

# The command: both results, together, once.
at=$(mark)
keys_to "$window" space
wait_heard "$at" "notification $angle\\n$crossing"

# A failure: back to the field q and a text that is not a number.
command=$at
at=$(mark)
keys_to "$window" shift+Tab
wait_heard "$at" 'q text.'
type_to "$window" abc
at=$(mark)
keys_to "$window" Tab
wait_heard "$at" 'Enter push button.'
failure=$(mark)
keys_to "$window" space
wait_heard "$failure" 'OK push button.'
# The command's results were spoken once: nothing more of them came before
# the failure's keys.
said "of the command" \
  "SPEECH OUTPUT: 'notification $angle\\n$crossing'" \
  "$(spoken_since "$command" $((failure - command)) | grep -F 'notification' || true)"
said "of the failure" \
  "SPEECH OUTPUT: 'alert $name.'
SPEECH OUTPUT: '\"abc\" is an invalid float.\\n\\nPress OK to ignore and risk data corruption.\\nPress Cancel to kill the program.'
SPEECH OUTPUT: 'OK push button.'" \
  "$(spoken_since "$failure" | grep -vF "SPEECH OUTPUT: 'space " || true)"

# OK takes the focus back to "Enter", and the results in the window are
# still the command's before: Orca must say they are, not pass them off as
# the failed command's.
box=$(shown_window "$name") || fail "the error box: expected it shown"
back=$(mark)
keys_to "$box" Return
earlier="Команда не выполнена; результаты последней успешной команды:\\n$angle\\n$crossing"
wait_heard "$back" "$earlier"
said "after OK" \
  "SPEECH OUTPUT: 'Form1 frame.'
SPEECH OUTPUT: 'Enter push button.'
SPEECH OUTPUT: '$earlier'" \
  "$(spoken_since "$back" | grep -vF "SPEECH OUTPUT: 'return " || true)"

# The next command that ends speaks its own results, as the first did.
# key_heard KEY RECORD: presses the key and waits for Orca to say the record.
key_heard() {
  local from
  from=$(mark)
  keys_to "$window" "$1"
  wait_heard "$from" "$2"
}
activate "$window"
key_heard shift+Tab 'q text.'
type_to "$window" 5
key_heard Tab 'Enter push button.'
key_heard space "notification $angle\\nПрямые не являютcя параллельными. Точка пересечения прямых: (4;9)"

keys_to "$window" alt+F4
ends_with_zero_after 60 "$program_pid" Alt+F4
echo "ok"
