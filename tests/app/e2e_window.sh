#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under a real X server and window manager: the window's
# title and class, where its client area opens, typing the four fields and
# pressing Enter (the lines appear), and Alt+F4, the close box and the
# desktop's close requests each ending it with exit code 0.
#
#   bash tests/app/e2e_window.sh PROGRAM [SCREENSHOT.png]
#
# With a second argument it also saves the window, frame included, after the
# command m = 2, k = 1, p = 1, q = 3. With E2E_SCREEN (say 640x480x24) it
# runs on a screen of that size, smaller than the window, and checks only
# where the window opens and that Alt+F4 ends it.
set -euo pipefail
program=$1
screenshot=${2:-}
screen=${E2E_SCREEN:-1280x1024x24}

source "$(dirname "$0")/../x11_session.sh"
start_x11 "$screen"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
ready_window window Form1

# The title is exactly "Form1"; the desktop knows the program as "lines".
check WM_NAME 'WM_NAME(STRING) = "Form1"' "$(xprop -id "$window" WM_NAME)"
check _NET_WM_NAME '_NET_WM_NAME(UTF8_STRING) = "Form1"' "$(xprop -id "$window" _NET_WM_NAME)"
name=$(basename "$program")
class=$(xprop -id "$window" WM_CLASS)
[[ $class == *", \"${name%.*}\"" ]] || fail "WM_CLASS: expected the class \"${name%.*}\", got $class"
# Minimised, and on taskbars that show it, the window goes by the program's
# name (Qt sets the desktop's _NET_WM_ICON_NAME, not the older WM_ICON_NAME).
check _NET_WM_ICON_NAME "_NET_WM_ICON_NAME(UTF8_STRING) = \"${name%.*}\"" \
  "$(xprop -id "$window" _NET_WM_ICON_NAME)"
# Qt may set the icon a moment after the window appears.
wait_for 30 bash -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon ('" ||
  fail "_NET_WM_ICON: expected an icon, got $(xprop -id "$window" _NET_WM_ICON | head -c 200)"

# The client area: 662 x 451 with its top-left corner at (309, 186).
check "client geometry x,y,width,height" 309,186,662,451 "$(client_geometry "$window")"

# Types as a user does: Tab into each field, then back to Enter and press
# it; then looks for the lines. The first line crosses paint-box column 0 at
# row 1, the second at row 3; the paint box sits at (11, 10) in the client
# area.
enter_and_check() {
  enter 2 1 1 3
  local client=$work/client.png
  drawn() {
    grab_window "$window" "$client" &&
      [[ $(pixel "$client" 11 11) == "srgb(0,128,0)" && $(pixel "$client" 11 13) == "srgb(255,0,0)" ]]
  }
  wait_for 30 drawn || fail "the lines: expected srgb(0,128,0) at (11, 11) and srgb(255,0,0)" \
    "at (11, 13), got $(pixel "$client" 11 11) and $(pixel "$client" 11 13)"

  if [[ -n $screenshot ]]; then
    # The frame as well: the window manager's parent of the client window.
    local frame
    frame=$(frame_of "$window")
    grab_window "$frame" "$screenshot"
  fi
}
# On a screen smaller than the window part of it lies off the screen, where
# it cannot be read back.
[[ -n ${E2E_SCREEN:-} ]] || enter_and_check

# Alt+F4 through the window manager closes it, without a question.
keys_to "$window" alt+F4
ends_with_zero_after 60 "$program_pid" Alt+F4

# So do the close box of the title bar (openbox puts it at the right end),
# a taskbar's close request to the window manager (_NET_CLOSE_WINDOW) and
# the window manager's to the program (WM_DELETE_WINDOW), each made once. On
# a small screen the close box lies off it.
for way in "close box" _NET_CLOSE_WINDOW WM_DELETE_WINDOW; do
  [[ -n ${E2E_SCREEN:-} && $way == "close box" ]] && continue
  "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  ready_window window Form1
  if [[ $way == "close box" ]]; then
    IFS=, read -r x y width _ <<<"$(client_geometry "$(frame_of "$window")")"
    xdotool mousemove $((x + width - 11)) $((y + 10)) click 1
  else
    /usr/bin/python3 "$(dirname "$0")/close_window.py" "$way" "$window"
  fi
  ends_with_zero_after 60 "$program_pid" "$way"
done
echo "ok"
