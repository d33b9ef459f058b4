#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the application icon from lines.svg: the PNGs in every size the
# desktop and the window use, and the Windows icon file with the same six
# images (the 256-pixel one kept PNG-compressed, the others as bitmaps).
# The results are committed; run this again only after changing the SVG.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")"

sizes=(256 128 64 48 32 16)
for s in "${sizes[@]}"; do
  rsvg-convert --width "$s" --height "$s" --format png --output "lines-$s.png" lines.svg
done
icotool --create --output ../lines.ico --raw=lines-256.png \
  lines-128.png lines-64.png lines-48.png lines-32.png lines-16.png
