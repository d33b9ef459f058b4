#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree and checks it: its control
# data and dependencies, its file list, that dpkg installs it into a
# throwaway root, and that the program installed there opens its window.
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
debs=("$work"/out/lines_*_amd64.deb)
deb=${debs[0]}
[[ -f $deb ]] || fail "no package made"

[[ $(dpkg-deb -f "$deb" Package) == lines ]] || fail "package name"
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
unexpected=$(grep -vE '^\./usr/(bin/lines|share/man/man1/lines\.1\.gz|share/(applications|metainfo|icons/hicolor/[^/]+/apps)/.*|(bin|share|share/applications|share/metainfo|share/man|share/man/man1|share/icons|share/icons/hicolor|share/icons/hicolor/[^/]+|share/icons/hicolor/[^/]+/apps)/|)$' <<<"$contents" || true)
[[ -z $unexpected ]] || fail "unexpected files in the package: $unexpected"

# dpkg installs it into an empty root of its own (the libraries it needs
# are this machine's, so dependencies are not checked there).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --log=/dev/null -i "$deb" >/dev/null
dpkg --root="$root" -s lines | grep -qx "Status: install ok installed" || fail "dpkg did not install it"
dpkg --root="$root" -L lines | grep -qx /usr/bin/lines || fail "dpkg does not list the program"

# The installed program starts and shows its window.
# Xvfb picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
display=:$(head -1 "$work/display")
# The server may not take clients the moment it names its display.
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display "$root/usr/bin/lines" </dev/null >"$work/out.log" 2>&1 &
pid=$!
shown=
for _ in $(seq 100); do
  if DISPLAY=$display xdotool search --name '^Form1$' >/dev/null 2>&1; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[[ -n $shown ]] || { cat "$work/out.log" >&2; fail "the installed program did not show its window"; }
echo "package $(basename "$deb") builds, installs and starts"
