#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install path as documented, on clean build folders: the preset
# release, which needs only what the run command installs, built in two
# folders of different names; `cmake --install --strip` puts a stripped
# program in place that starts; and both folders give the same program and
# the same packages, byte for byte (SOURCE_DATE_EPOCH left to the build,
# which takes the time of the last commit).
#
#   bash tests/install/check_release.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset SOURCE_DATE_EPOCH
epoch=$(git -C "$source_dir" log -1 --format=%ct)

builds=("$work/a" "$work/another-folder")
for build in "${builds[@]}"; do
  (cd "$source_dir" && cmake --preset release -B "$build" >"$build.log" 2>&1) ||
    fail "cmake --preset release: $(cat "$build.log")"
  grep -q 'LINES_BUILD_TESTS:BOOL=OFF' "$build/CMakeCache.txt" || fail "the preset release builds the tests"
  cmake --build "$build" --parallel 4 >>"$build.log" 2>&1 || fail "building: $(tail -20 "$build.log")"
done

# Installed with --strip: the program without its symbols, and it starts.
root=$work/root
DESTDIR=$root cmake --install "${builds[0]}" --prefix /usr --strip >/dev/null
program=$root/usr/bin/lines
file "$program" | grep -q ', stripped' || fail "cmake --install --strip: the program is not stripped"
size=$(stat -c %s "$program")
((size < 1000000)) || fail "the installed program has $size bytes"
[[ $("$program" --version) == "lines "* ]] || fail "the installed program does not start"

# The same sources in two folders: the same program, the same packages.
cmp "${builds[0]}/app/lines" "${builds[1]}/app/lines" ||
  fail "the programs of the two folders differ (build ids $(readelf -n "${builds[0]}/app/lines" |
    sed -n 's/.*Build ID: //p') and $(readelf -n "${builds[1]}/app/lines" | sed -n 's/.*Build ID: //p'))"
for build in "${builds[@]}"; do
  cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
done
for package in lines_ lines-dbgsym_; do
  first=("${builds[0]}"/packages/"$package"*.deb)
  second=("${builds[1]}"/packages/"$package"*.deb)
  [[ -f ${first[0]} && -f ${second[0]} ]] || fail "no package $package*.deb made"
  cmp "${first[0]}" "${second[0]}" || fail "the packages $(basename "${first[0]}") of the two folders differ"
done
# Their file times are the last commit's (taken before the builds, as
# they take it).
times=$(dpkg-deb --fsys-tarfile "${first[0]}" | TZ=UTC0 tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
[[ $times == "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ]] ||
  fail "the package's file times: expected the last commit's, got $times"
echo "the release preset builds, installs stripped, and builds the same bytes in two folders"
