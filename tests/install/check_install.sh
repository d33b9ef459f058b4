#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch DESTDIR and checks what arrives:
# the program, the desktop entry, the metainfo and the icon in every size,
# all under one desktop id, and both validators content with them; and
# installed again under the umask 077, as sudo keeps it, every folder the
# install makes 0755, every file 0644 and the program 0755.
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
appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$dest/appstream.log" 2>&1 ||
  { cat "$dest/appstream.log"; fail "appstreamcli validate"; }
cat "$dest/appstream.log"
# Not even a hint, but for the capital of the reverse-DNS id, which must stay
# the desktop entry's name.
hints=$(grep -E '^[EWIP]: ' "$dest/appstream.log" | grep -v '^P: [^ ]* cid-contains-uppercase-letter ' || true)
[[ -z $hints ]] || fail "appstreamcli has more to say: $hints"

# The entry must start what was installed and match the program's window
# to it, and the metainfo must point at that entry.
grep -qx "Exec=lines" "$desktop" || fail "Exec is not the installed program"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not the desktop id"
grep -qx "StartupWMClass=lines" "$desktop" || fail "StartupWMClass is not the program's window class"
grep -qx "StartupNotify=true" "$desktop" || fail "no StartupNotify=true"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "project_license"
grep -q "<developer_name>" "$metainfo" || fail "no developer_name"
# The project has no homepage, bug tracker or published screenshot: the
# metainfo names no address at all rather than an invented one.
grep -qE '<url|<screenshot|https?://' "$metainfo" && fail "the metainfo names an address: $(grep -E '<url|<screenshot|https?://' "$metainfo")"
# The input the program wants, and the display its fixed window fits.
grep -q '<display_length side="shortest" compare="ge">700</display_length>' "$metainfo" ||
  fail "no smallest display in the metainfo"
for control in keyboard pointing; do
  grep -q "<control>$control</control>" "$metainfo" || fail "the metainfo does not recommend a $control"
done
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
[[ -f $root/share/doc/lines/copyright ]] || fail "no copyright file"
zcat "$root/share/doc/lines/changelog.gz" | head -1 | grep -q "^lines (" || fail "no changelog.gz"
# The debug symbols come only with the package lines-dbgsym.
[[ ! -e $root/lib/debug ]] || fail "a plain install has the debug symbols"

# A folder that was there with something else in it keeps its mode.
strict=$dest/strict
mkdir -p "$strict/usr/share"
touch "$strict/usr/share/other"
chmod 2770 "$strict/usr/share"
(umask 077 && DESTDIR=$strict cmake --install "$build" --prefix /usr >/dev/null)
modes=$(cd "$strict" && find usr ! -path usr/share/other -printf '%M %p\n' |
  grep -vE '^(drwxr-xr-x .*|-rw-r--r-- .*|-rwxr-xr-x usr/bin/lines)$' || true)
[[ $modes == "drwxrws--- usr/share" ]] || fail "installed under the umask 077, other modes: $modes"
echo "installed files are complete and valid, and of the same modes under any umask"
