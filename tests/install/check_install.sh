#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch DESTDIR and checks what arrives:
# the program, the desktop entry, the metainfo and the icon in every size,
# all under one desktop id, and both validators content with them.
set -euo pipefail
build=$1 id=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ -x $root/bin/lines ]] || fail "bin/lines missing or not executable"
# The manual page reads without a warning from the formatter.
page=$root/share/man/man1/lines.1.gz
[[ -f $page ]] || fail "no manual page"
warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) || fail "groff: $warnings"
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"

desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"

# The entry must start what was installed and match the program's window
# to it, and the metainfo must point at that entry.
grep -qx "Exec=lines" "$desktop" || fail "Exec is not the installed program"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not the desktop id"
grep -qx "StartupWMClass=lines" "$desktop" || fail "StartupWMClass is not the program's window class"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
grep -q "<binary>lines</binary>" "$metainfo" || fail "provided binary"

for size in 16 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f $png ]] || fail "no ${size}x${size} icon"
  # The PNG header: width, height, 8 bits a channel, colour type 6 (RGBA).
  header=$(od -An -tx1 -j16 -N10 "$png" | tr -d ' \n')
  printf -v want '%08x%08x0806' "$size" "$size"
  [[ $header == "$want" ]] || fail "${size}x${size} icon is not a ${size}-pixel RGBA image ($header)"
done
[[ -f $root/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon"
echo "installed files are complete and valid"
