#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's two commands on a clean Debian 12, as a newcomer runs them:
# makes Debian roots with debootstrap from this machine's own Debian mirror
# in build-fresh/, puts a copy of the sources in each (not the build
# folders) and runs, in one root as root, from the sources of a tarball,
# `bash scripts/run.sh` and the test command, and in another, as a user with
# sudo, from a git clone, the run command (not when the test command runs
# this) and the test command's set-up.
#
#   bash scripts/fresh_root.sh [full|installed]
#
# full (the default) runs the whole test command as root; installed (the
# test command's stage fresh-root) only its stages that hang on what
# setup.sh installs: format, licence and installed (scripts/test.sh). The
# last line sums up every step here and every test in the roots, as
# "fresh root: N passed, N failed".
#
# Needs root, or sudo. This machine is left as it was: everything is
# mounted in a mount namespace of this run's own (and unmounted on exit),
# the roots' packages come from inside them, and the processes left in a
# root are ended. debootstrap's root is kept, as build-fresh/base.tar, for
# as long as debootstrap would make the same one (its packages have no newer
# version in the archive), and so are the packages apt downloads
# (build-fresh/archives); everything else is made again at every run.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-full}
case $mode in
  full | installed) ;;
  *) echo "usage: $0 [full|installed]" >&2; exit 2 ;;
esac
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "$0: needs root, or sudo" >&2; exit 1; }
  exec sudo bash "$0" "$@"
fi
# The mounts belong to this run alone and go with it, however it ends.
if [[ -z ${LINES_FRESH_NAMESPACE:-} ]]; then
  LINES_FRESH_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
for tool in debootstrap chroot; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (bash scripts/setup.sh)" >&2; exit 1; }
done

source_dir=$PWD
dir=$source_dir/build-fresh
mkdir -p "$dir/archives/partial"
user=newcomer
passed=0 failed=0 failures=() roots=()

# The first mirror this machine's apt takes bookworm from, in the one-line
# format (sources.list, *.list) or in deb822 (*.sources).
debian_mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -nE 's/^deb( +\[[^]]*\])? +([^ ]+) +bookworm( .*)?$/\2/p' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      { types = uris = suites = ""; enabled = 1
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/) types = " " substr($i, 7) " "
          else if ($i ~ /^URIs:/) uris = substr($i, 6)
          else if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
          else if ($i ~ /^Enabled: *no/) enabled = 0
        }
        split(uris, uri, " ")
        if (enabled && types ~ / deb / && suites ~ / bookworm /) print uri[1] }' "$file"
  done
}
mirror=$(debian_mirror | head -1)
[[ -n $mirror ]] || { echo "$0: this machine's apt sources name no mirror of bookworm" >&2; exit 1; }
# The files of this machine's sources that are Debian's own (bookworm and
# its updates and security suites), for the roots' apt.
debian_sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -f $file ]] && grep -qE '^[^#]*(^|[ :])bookworm(-updates|-security)?( |$)' "$file" && debian_sources+=("$file")
done

# step NAME COMMAND...: one step, timed, counted once.
step() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== fresh root: $name"
  "$@" || status=$?
  echo "== fresh root: $name: $( ((status == 0)) && echo passed || echo "FAILED ($status)"), $((SECONDS - start)) s"
  if ((status == 0)); then passed=$((passed + 1)); else failed=$((failed + 1)) failures+=("$name"); fi
  return "$status"
}

unmount_root() {
  local root=$1 proc mount
  # Whatever was started in the root and is still there (a daemon a
  # package started, a test's leftover) ends with it.
  for proc in /proc/[0-9]*; do
    [[ $(readlink "$proc/root" 2>/dev/null) == "$root"* ]] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  { findmnt -rn -o TARGET | grep -E "^$root/" || true; } | sort -r | while read -r mount; do
    umount "$mount" || umount -l "$mount"
  done
}
cleanup() {
  local root
  set +e
  for root in "${roots[@]}"; do
    unmount_root "$root"
    [[ -n ${LINES_FRESH_KEEP:-} ]] || rm -rf "$root"
  done
}
trap cleanup EXIT

# mount_root ROOT: what a running system has, for the programs in ROOT.
mount_root() {
  local root=$1
  mount -t proc proc "$root/proc"
  mount -t sysfs -o ro sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mount --bind "$dir/archives" "$root/var/cache/apt/archives"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

make_base() {
  local tree=$dir/base
  rm -rf "$tree" "$dir/base.tar"
  echo "debootstrap bookworm from $mirror"
  debootstrap bookworm "$tree" "$mirror" >"$dir/debootstrap.log" 2>&1 ||
    { tail -20 "$dir/debootstrap.log"; return 1; }
  tar -C "$tree" --numeric-owner -cf "$dir/base.tar.new" .
  rm -rf "$tree"
  mv "$dir/base.tar.new" "$dir/base.tar"
}
# base_is_current ROOT: debootstrap would make ROOT again as it is: none of
# its packages has a newer version in the suite it was made from.
base_is_current() {
  local root=$1 newer
  chroot "$root" apt-get -q update >"$dir/base-update.log" 2>&1 || { cat "$dir/base-update.log"; return 1; }
  newer=$(chroot "$root" apt-get -s dist-upgrade | grep '^Inst ' || true)
  [[ -z $newer ]] || { echo "newer packages than debootstrap's root: $newer"; return 1; }
}
# new_root NAME: a root as debootstrap makes it, mounted, with this
# machine's Debian sources.
new_root() {
  local root=$dir/$1
  rm -rf "$root"
  mkdir -p "$root"
  roots+=("$root")
  tar -C "$root" --numeric-owner -xpf "$dir/base.tar"
  mount_root "$root"
  if [[ -z ${base_checked:-} ]]; then
    if ! base_is_current "$root"; then
      unmount_root "$root"
      rm -rf "$root"
      make_base || return
      tar -C "$root" --numeric-owner -xpf "$dir/base.tar"
      mount_root "$root"
    fi
    base_checked=1
  fi
  rm -f "$root/etc/apt/sources.list"
  cp "${debian_sources[@]}" "$root/etc/apt/sources.list.d/"
  # Packages do not start their services in a root: those would be this
  # machine's processes.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  echo "$(chroot "$root" dpkg-query -W | wc -l) packages in the root"
}

# sources_tarball FILE: the sources as a release tarball has them, in the
# folder lines/.
sources_tarball() {
  if [[ -e $source_dir/.git ]]; then
    [[ -z $(git -C "$source_dir" status --porcelain --untracked-files=no) ]] ||
      echo "note: the sources' uncommitted changes are not in the fresh root"
    git -C "$source_dir" archive --format=tar.gz --prefix=lines/ -o "$1" HEAD
  else
    tar -C "$source_dir" --exclude='./build*' --exclude=./.cache --transform 's,^\.,lines,' -czf "$1" .
  fi
}

# in_root ROOT USER COMMAND: COMMAND in ~/lines of USER in ROOT, with the
# environment of a fresh login, no terminal and no input.
in_root() {
  local root=$1 who=$2 home path=/usr/local/bin:/usr/bin:/bin
  [[ $who == root ]] && home=/root path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ||
    home=/home/$who
  chroot "$root" /usr/sbin/runuser -u "$who" -- env -i HOME="$home" USER="$who" LOGNAME="$who" \
    PATH="$path" SHELL=/bin/bash LINES_FRESH_ROOT=1 bash -c "cd ~/lines && $3" </dev/null
}
# run_command ROOT USER: the README's run command: it builds the program and
# starts it (--version needs no display), and the program it built opens
# its window (offscreen: the run packages bring no X server) and keeps it.
run_command() {
  in_root "$1" "$2" 'bash scripts/run.sh --version && { timeout 10 ./build/app/lines -platform offscreen; (($? == 124)); }'
}
# test_command ROOT USER [STAGE...]: the README's test command; its stages
# and tests count here one by one, and this step as the command having run
# to its summary.
test_command() {
  local root=$1 who=$2 log=$dir/test-$2.log counts
  shift 2
  in_root "$root" "$who" "bash scripts/test.sh $*" 2>&1 | tee "$log" || true
  counts=$(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed$/\1 \2/p' "$log" | tail -1)
  [[ -n $counts ]] || { echo "the test command gave no count"; return 1; }
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
  ((${counts#* } == 0)) || failures+=("as $who: the test command's stages and tests")
}

total_start=$SECONDS
[[ -f $dir/base.tar ]] || step "debootstrap" make_base || true
stages=()
[[ $mode == installed ]] && stages=(format licence installed)

# As root, from a tarball.
if step "root for root" new_root root-root; then
  sources_tarball "$dir/root-root/root/lines.tar.gz"
  chroot "$dir/root-root" tar -C /root -xzf /root/lines.tar.gz
  step "as root: bash scripts/run.sh" run_command "$dir/root-root" root || true
  step "as root: bash scripts/test.sh ${stages[*]}" test_command "$dir/root-root" root "${stages[@]}" || true
  unmount_root "$dir/root-root"
  [[ -n ${LINES_FRESH_KEEP:-} ]] || rm -rf "$dir/root-root"
fi

# As a user with sudo (without a password: nobody is there to type it),
# from a git clone.
make_user() {
  local root=$1
  chroot "$root" apt-get -q update >/dev/null &&
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q -y install sudo >/dev/null &&
    chroot "$root" useradd --create-home --shell /bin/bash --groups sudo "$user" &&
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user" &&
    chmod 440 "$root/etc/sudoers.d/$user" || return
  if [[ -e $source_dir/.git ]]; then
    git clone --quiet --no-hardlinks "$source_dir" "$root/home/$user/lines"
  else
    sources_tarball "$root/tmp/lines.tar.gz"
    tar -C "$root/home/$user" -xzf "$root/tmp/lines.tar.gz"
  fi
  chroot "$root" chown -R "$user:$user" "/home/$user/lines"
}
# In the test command (installed), only the test command's set-up: the
# run command's is a part of it, and the build is the same as root's.
if step "root for $user" new_root root-user && step "$user, with sudo" make_user "$dir/root-user"; then
  [[ $mode == installed ]] || step "as $user: bash scripts/run.sh" run_command "$dir/root-user" "$user" || true
  step "as $user: bash scripts/setup.sh" in_root "$dir/root-user" "$user" 'bash scripts/setup.sh' || true
fi

echo "== fresh root: summary"
for failure in "${failures[@]}"; do echo "failed: $failure"; done
echo "fresh root: $((SECONDS - total_start)) s"
echo "fresh root: $passed passed, $failed failed"
((failed == 0))
