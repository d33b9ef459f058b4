#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from the build tree and checks them: lintian
# --pedantic has nothing to say, with DEBFULLNAME and DEBEMAIL and without;
# the Maintainer and the changelog's signature are whoever builds them, or
# without those an address nobody reads; the control data and dependencies,
# the file list, the debug symbols resolve the stripped program's addresses,
# dpkg installs the package into a throwaway root, and the program installed
# there opens its window.
set -euo pipefail
build=$1 id=$2
source "$(dirname "$0")/../x11_session.sh"

# Nothing of whoever runs the test goes into the packages but where it is
# asked for below.
unset DEBFULLNAME DEBEMAIL EMAIL NAME
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
# The package is for the architecture the program was built for, here this
# machine's.
architecture=$(dpkg --print-architecture)
debs=("$work"/out/lines_*_"$architecture".deb)
deb=${debs[0]}
[[ -f $deb ]] || fail "no package for $architecture made: $(ls "$work/out")"
[[ $(dpkg-deb -f "$deb" Architecture) == "$architecture" ]] || fail "the package's architecture"
dbgsym=$work/out/$(basename "$deb" | sed 's/^lines_/lines-dbgsym_/')
[[ -f $dbgsym ]] || fail "no debug symbols package made"

# lintian PACKAGE...: lintian as Debian's archive runs it, and more
# pedantic; any tag fails, an error, a warning, an information or a
# pedantic hint alike (its note on running as root and its explanations,
# N:, are no tags).
lintian() {
  command lintian --pedantic --info "$@" >"$work/lintian.log" 2>&1 || true
  cat "$work/lintian.log"
  tags=$(grep -E '^[A-Z]: ' "$work/lintian.log" | grep -v '^N: ' || true)
  [[ -z $tags ]] || fail "lintian: $tags"
}
# signature PACKAGE: the changelog's signature in the package.
signature() {
  dpkg-deb --fsys-tarfile "$1" | tar -xOf - --wildcards './usr/share/doc/*/changelog.gz' | zcat |
    sed -nE 's/^ -- (.*>)  .*/\1/p' | head -1
}
# Without DEBFULLNAME and DEBEMAIL: the project, at an address nobody reads.
lintian "$deb" "$dbgsym"
nobody="The lines developers <nobody-reads-this@lines.invalid>"
for package in "$deb" "$dbgsym"; do
  [[ $(dpkg-deb -f "$package" Maintainer) == "$nobody" ]] ||
    fail "$(basename "$package")'s Maintainer: $(dpkg-deb -f "$package" Maintainer)"
  [[ $(signature "$package") == "$nobody" ]] ||
    fail "$(basename "$package")'s changelog is signed by $(signature "$package")"
done
# With them, as Debian's tools take them: whoever builds the packages, in
# the field and in the changelog; with only DEBEMAIL, the name in it.
for who in "DEBFULLNAME=Ann Builder|DEBEMAIL=ann@example.org|Ann Builder <ann@example.org>" \
    "DEBEMAIL=Bo Builder <bo@example.org>|Bo Builder <bo@example.org>"; do
  IFS='|' read -ra settings <<<"$who"
  expected=${settings[-1]}
  env "${settings[@]:0:${#settings[@]}-1}" cpack --config "$build/CPackConfig.cmake" -B "$work/signed" >/dev/null
  for package in "$work"/signed/*.deb; do
    [[ $(dpkg-deb -f "$package" Maintainer) == "$expected" ]] ||
      fail "with ${settings[*]:0:${#settings[@]}-1}: $(basename "$package")'s Maintainer: $(dpkg-deb -f "$package" Maintainer)"
    [[ $(signature "$package") == "$expected" ]] ||
      fail "with ${settings[*]:0:${#settings[@]}-1}: $(basename "$package")'s changelog is signed by $(signature "$package")"
  done
  lintian "$work"/signed/*.deb
done

[[ $(dpkg-deb -f "$deb" Package) == lines ]] || fail "package name"
[[ -z $(dpkg-deb -f "$deb" Homepage) ]] || fail "a Homepage, but the project has none"
[[ $(dpkg-deb -f "$deb" Recommends) == qt6-wayland ]] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# Each package has a summary of its own.
# The summary is the field's first line; the field is read whole, as head
# would cut dpkg-deb off with a broken pipe.
summary=$(dpkg-deb -f "$deb" Description)
[[ ${summary%%$'\n'*} == "Two straight lines: their angle and their crossing" ]] ||
  fail "lines' summary: ${summary%%$'\n'*}"
summary=$(dpkg-deb -f "$dbgsym" Description)
[[ ${summary%%$'\n'*} == "debug symbols for lines" ]] || fail "lines-dbgsym's summary: ${summary%%$'\n'*}"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || fail "dependencies not found by dpkg-shlibdeps"
# Every dependency is a Debian package (here, one that is installed).
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  name=$(sed -E 's/^ *([^ (|]+).*/\1/' <<<"$item")
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    fail "dependency $name is not a known installed package"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/lines ./usr/share/applications/$id.desktop ./usr/share/man/man1/lines.1.gz \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
# Nothing from the build or the tests slips in.
unexpected=$(grep -vE '^\./$|^\./usr/(bin/lines|share/man/man1/lines\.1\.gz|share/doc/lines/(copyright|changelog\.gz)|share/(applications|metainfo|icons/hicolor/[^/]+/apps)/.*|(bin|share|share/applications|share/metainfo|share/man|share/man/man1|share/doc|share/doc/lines|share/icons|share/icons/hicolor|share/icons/hicolor/[^/]+|share/icons/hicolor/[^/]+/apps)/|)$' <<<"$contents" || true)
[[ -z $unexpected ]] || fail "unexpected files in the package: $unexpected"

# The packaged program is stripped, and its symbols, under its build id in
# lines-dbgsym, name the function at an address of it.
dpkg-deb -x "$deb" "$work/lines"
dpkg-deb -x "$dbgsym" "$work/dbgsym"
program=$work/lines/usr/bin/lines
file "$program" | grep -q ', stripped' || fail "the packaged program is not stripped"
readelf -d "$program" | grep -E 'RPATH|RUNPATH' && fail "the packaged program has a run path"
readelf -d "$program" | grep -q 'Flags: NOW PIE' || fail "the packaged program is not PIE bound at start-up"
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: //p')
[[ $(dpkg-deb -f "$dbgsym" Depends) == "lines (= $(dpkg-deb -f "$deb" Version))" ]] || fail "lines-dbgsym's Depends"
[[ $(dpkg-deb -f "$dbgsym" Build-Ids) == "$build_id" ]] ||
  fail "lines-dbgsym's Build-Ids: expected $build_id, got $(dpkg-deb -f "$dbgsym" Build-Ids)"
symbols=$work/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[[ -f $symbols ]] || fail "lines-dbgsym has no symbols for build id $build_id"
main=$(nm "$symbols" | awk '$3 == "main" {print $1}')
[[ -n $main ]] || fail "no main in the symbols"
[[ $(addr2line -f -e "$symbols" "0x$main" | head -1) == main ]] || fail "addr2line does not name main"

# dpkg installs it into an empty root of its own (the libraries it needs
# are this machine's, so dependencies are not checked there).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --log=/dev/null -i "$deb" >/dev/null
dpkg --root="$root" -s lines | grep -qx "Status: install ok installed" || fail "dpkg did not install it"
dpkg --root="$root" -L lines | grep -qx /usr/bin/lines || fail "dpkg does not list the program"

# The installed program starts and shows its window.
start_x11 1280x1024x24
"$root/usr/bin/lines" </dev/null >"$work/program.log" 2>&1 &
pids+=($!)
shown_window Form1 >/dev/null ||
  fail "the installed program: expected its window Form1 shown, got these shown: $(shown_windows)"
echo "package $(basename "$deb") builds, installs and starts"
