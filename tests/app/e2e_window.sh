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
# runs on a screen of that size, where the window at its layout's position
# would run off the screen, and with E2E_SCALE (say 2) the program runs with
# that QT_SCALE_FACTOR; it then checks where the window opens and that it
# closes.
set -euo pipefail
program=$1
screenshot=${2:-}
screen=${E2E_SCREEN:-1280x1024x24}
scale=${E2E_SCALE:-1}
[[ $scale == 1 ]] || export QT_SCALE_FACTOR=$scale

source "$(dirname "$0")/../x11_session.sh"
start_x11 "$screen"
# On a small or scaled screen Alt+F4 is the first key (keyboard_ready.py).
/usr/bin/python3 "$(dirname "$0")/keyboard_ready.py" ||
  fail "the keyboard: expected openbox done with the test keyboard's keymap, got no answer"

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

# The client area: 662 x 451 with its top-left corner at (309, 186), in
# the screen's pixels at a scale of 1.
width=$((662 * scale)) height=$((451 * scale))
if [[ -z ${E2E_SCREEN:-} ]]; then
  check "client geometry x,y,width,height" 309,186,$width,$height "$(client_geometry "$window")"
else
  # Where that would put part of the window, frame included, off the
  # screen, the window is moved just enough to lie on it, and one larger
  # than the screen has its top-left corner at the screen's. The program
  # learns its frame once it is framed: it may move as it is activated.
  IFS=x read -r screen_width screen_height _ <<<"$screen"
  IFS=', ' read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  fitted() { # the designed start, size and screen length of one axis
    local start=$1
    ((start + $2 <= $3)) || start=$(($3 - $2))
    ((start >= 0)) || start=0
    echo "$start"
  }
  frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
  x=$(fitted $((309 * scale - left)) "$frame_width" "$screen_width")
  y=$(fitted $((186 * scale - top)) "$frame_height" "$screen_height")
  # The program places its window in Qt's pixels, each of them scale by
  # scale of the screen's; the frame's pixels are the screen's: the place
  # may be up to a pixel of Qt's further in.
  frame_geometry() { client_geometry "$(frame_of "$window")"; }
  placed() {
    local got_x got_y got_width got_height
    IFS=, read -r got_x got_y got_width got_height <<<"$(frame_geometry)"
    ((got_width == frame_width && got_height == frame_height &&
      got_x > x - scale && got_x < x + scale && got_y > y - scale && got_y < y + scale &&
      got_x >= 0 && (got_x + got_width <= screen_width || got_x == 0) &&
      got_y >= 0 && (got_y + got_height <= screen_height || got_y == 0)))
  }
  wait_for 30 placed ||
    fail "frame geometry x,y,width,height on $screen at scale $scale: expected" \
      "$x,$y,$frame_width,$frame_height, got $(frame_geometry)"
  check "client size" "$width x $height" "$(client_geometry "$window" | awk -F, '{print $3 " x " $4}')"
fi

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
