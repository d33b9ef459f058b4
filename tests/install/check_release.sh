#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install path as documented, on clean build folders: the preset
# release, which needs only what the run command installs, built three
# times, from these sources in two folders of different names under the
# umasks 022 and 002, and from a tarball of them, as `git archive` makes it,
# under the umask 077; `cmake --install --strip` puts a stripped program in
# place that starts; and all three give the same program and the same
# packages, byte for byte, their file times the last commit's. Where
# neither git nor the tarball tells that time, the build takes the date of
# the changelog's newest entry, and a SOURCE_DATE_EPOCH that is no time is
# refused, never replaced by the clock.
#
#   bash tests/install/check_release.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Nothing of whoever runs the test goes into the packages.
unset SOURCE_DATE_EPOCH DEBFULLNAME DEBEMAIL EMAIL NAME

# The sources as a tarball has them. From a checkout: `git archive` of the
# work tree as it is (a commit of it with the time of the last one, made
# in an object folder of the test's own, so the repository stays as it
# was), which writes that time into cmake/source-date-epoch. From sources
# that came as a tarball: a copy of them.
tarball=$work/lines.tar
if [[ -e $source_dir/.git ]]; then
  epoch=$(git -C "$source_dir" log -1 --format=%ct)
  (
    cd "$source_dir"
    objects=$(realpath "$(git rev-parse --git-common-dir)/objects")
    export GIT_INDEX_FILE=$work/index GIT_OBJECT_DIRECTORY=$work/objects GIT_ALTERNATE_OBJECT_DIRECTORIES=$objects
    export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@lines.invalid GIT_AUTHOR_DATE="$epoch +0000"
    export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@lines.invalid GIT_COMMITTER_DATE="$epoch +0000"
    mkdir -p "$GIT_OBJECT_DIRECTORY"
    git read-tree HEAD
    git add -A
    commit=$(git commit-tree -p HEAD -m "the work tree" "$(git write-tree)")
    git archive --prefix=lines/ -o "$tarball" "$commit"
  )
else
  epoch=$(<"$source_dir/cmake/source-date-epoch")
  tar -C "$source_dir" --exclude='./build*' --exclude=./.cache --transform 's,^\.,lines,' -cf "$tarball" .
fi
[[ $epoch =~ ^[0-9]+$ ]] || fail "no time of the last commit: $epoch"
mkdir "$work/unpacked"
tar -C "$work/unpacked" -xf "$tarball"
tarball_dir=$work/unpacked/lines
[[ $(<"$tarball_dir/cmake/source-date-epoch") == "$epoch" ]] ||
  fail "the tarball's cmake/source-date-epoch: $(<"$tarball_dir/cmake/source-date-epoch"), not $epoch"

# build SOURCES BUILD UMASK: configures, builds and packages under UMASK.
build() {
  local sources=$1 build=$2
  (
    umask "$3"
    cd "$sources"
    cmake --preset release -B "$build" >"$build.log" 2>&1 || fail "cmake --preset release: $(cat "$build.log")"
    grep -q 'LINES_BUILD_TESTS:BOOL=OFF' "$build/CMakeCache.txt" || fail "the preset release builds the tests"
    grep -qx -- "-- SOURCE_DATE_EPOCH: $epoch, from the last commit.*" "$build.log" ||
      fail "SOURCE_DATE_EPOCH is not the last commit's $epoch: $(grep SOURCE_DATE_EPOCH "$build.log")"
    cmake --build "$build" --parallel 4 >>"$build.log" 2>&1 || fail "building: $(tail -20 "$build.log")"
    cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >>"$build.log" 2>&1 ||
      fail "cpack: $(tail -20 "$build.log")"
  )
}
builds=("$work/a" "$work/another-folder" "$work/from-tarball")
build "$source_dir" "${builds[0]}" 022
build "$source_dir" "${builds[1]}" 002
build "$tarball_dir" "${builds[2]}" 077

# Installed with --strip: the program without its symbols, and it starts.
root=$work/root
DESTDIR=$root cmake --install "${builds[0]}" --prefix /usr --strip >/dev/null
program=$root/usr/bin/lines
file "$program" | grep -q ', stripped' || fail "cmake --install --strip: the program is not stripped"
size=$(stat -c %s "$program")
((size < 1000000)) || fail "the installed program has $size bytes"
[[ $("$program" --version) == "lines "* ]] || fail "the installed program does not start"

# The same program and the same packages from all three.
for build in "${builds[@]:1}"; do
  cmp "${builds[0]}/app/lines" "$build/app/lines" ||
    fail "the programs of $(basename "${builds[0]}") and $(basename "$build") differ (build ids" \
      "$(readelf -n "${builds[0]}/app/lines" | sed -n 's/.*Build ID: //p') and" \
      "$(readelf -n "$build/app/lines" | sed -n 's/.*Build ID: //p'))"
  for package in lines_ lines-dbgsym_; do
    first=("${builds[0]}"/packages/"$package"*.deb)
    other=("$build"/packages/"$package"*.deb)
    [[ -f ${first[0]} && -f ${other[0]} ]] || fail "no package $package*.deb made"
    cmp "${first[0]}" "${other[0]}" ||
      fail "the packages $(basename "${first[0]}") of $(basename "${builds[0]}") and $(basename "$build") differ"
  done
done
for package in "${builds[0]}"/packages/*.deb; do
  # Their file times are the last commit's, their folders 0755 and their
  # files 0644 or, for the program, 0755, whatever the umask.
  listing=$(dpkg-deb --fsys-tarfile "$package" | TZ=UTC0 tar -tv --full-time)
  times=$(awk '{print $4 " " $5}' <<<"$listing" | sort -u)
  [[ $times == "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ]] ||
    fail "$(basename "$package")'s file times: expected the last commit's, got $times"
  modes=$(awk '{print $1 " " $6}' <<<"$listing" | grep -vE '^(drwxr-xr-x .*/|-rw-r--r-- .*|-rwxr-xr-x \./usr/bin/lines)$' || true)
  [[ -z $modes ]] || fail "$(basename "$package") has files of other modes: $modes"
done

# Neither git nor `git archive` tells the time: the changelog's newest
# entry does, as for Debian's own builds.
plain=$work/plain
cp -a "$tarball_dir" "$plain"
echo '$Format:%ct$' >"$plain/cmake/source-date-epoch"
changelog_epoch=$(dpkg-parsechangelog -l "$plain/app/resources/doc/changelog" -S Timestamp)
(cd "$plain" && cmake --preset release -B "$work/plain-build" >"$work/plain.log" 2>&1) ||
  fail "cmake from a tarball without the commit's time: $(cat "$work/plain.log")"
grep -qx -- "-- SOURCE_DATE_EPOCH: $changelog_epoch, from the newest entry of app/resources/doc/changelog" \
  "$work/plain.log" || fail "not the changelog's time $changelog_epoch: $(grep SOURCE_DATE_EPOCH "$work/plain.log")"
# A SOURCE_DATE_EPOCH that is no time stops the build.
if (cd "$plain" && SOURCE_DATE_EPOCH=yesterday cmake --preset release -B "$work/bad-build" >"$work/bad.log" 2>&1); then
  fail "a SOURCE_DATE_EPOCH of yesterday was taken"
fi
grep -q 'SOURCE_DATE_EPOCH: no time from the environment' "$work/bad.log" ||
  fail "SOURCE_DATE_EPOCH=yesterday: $(cat "$work/bad.log")"
echo "the release preset builds, installs stripped, and builds the same bytes in two folders," \
  "under three umasks and from a tarball"
