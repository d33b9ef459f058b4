#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The number text against the C library, mix by mix: runs bench_NumberText
# with every benchmark repeated and the repetitions interleaved at random (so
# a noisy neighbour slows both sides alike), and prints, per mix, each
# conversion's speed-up over the C library's from the medians, and the time
# of a text that is not a number (the failure made, thrown and caught).
#
#   bash bench/number_text.sh [BUILD_DIR] [REPETITIONS] [extra benchmark flags]
#   bash bench/number_text.sh build-cross-arm64     (under qemu)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${2:-15}
shift $(($# > 2 ? 2 : $#))

cmake --build "$build" --target bench_NumberText >/dev/null
# A cross build's benchmark runs under its emulator (qemu): there only the
# speed-ups mean something.
emulator=()
IFS=';' read -ra emulator <<<"$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"${emulator[@]}" "$build/bench/bench_NumberText" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 \
  --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null

python3 - "$json" <<'EOF'
import json, statistics, sys
from collections import defaultdict

runs = defaultdict(list)
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs[b["run_name"]].append(1e9 / b["items_per_second"])  # ns per item
median = {name: statistics.median(times) for name, times in runs.items()}

def cell(mix, ours, theirs):
    if ours not in mix or theirs not in mix:
        return ""
    return f"{mix[theirs] / mix[ours]:.2f}x ({mix[ours]:.0f} / {mix[theirs]:.0f} ns)"

mixes = defaultdict(dict)
for name, ns in median.items():
    kind, mix, conversion = name.split("/")
    mixes[(kind, mix)][conversion] = ns

print("Speed-up over the C library, medians (ours / theirs, ns per item):\n")
print("| reading | TextToReal / strtold | from_chars / strtold |")
print("|---|---:|---:|")
for (kind, mix), m in sorted(mixes.items()):
    if kind == "read":
        print(f"| {mix} | {cell(m, 'TextToReal', 'strtold')} | {cell(m, 'from_chars', 'strtold')} |")
print()
print("| writing | extended / %.17Lg | double / %.15g | extended, buffer | double, buffer "
      "| to_chars / %.15g |")
print("|---|---:|---:|---:|---:|---:|")
for (kind, mix), m in sorted(mixes.items()):
    if kind == "write":
        print(f"| {mix} | {cell(m, 'RealToText(extended)', 'snprintf(%.17Lg)')} "
              f"| {cell(m, 'RealToText(double)', 'snprintf(%.15g)')} "
              f"| {cell(m, 'RealToText(extended,buffer)', 'snprintf(%.17Lg,buffer)')} "
              f"| {cell(m, 'RealToText(double,buffer)', 'snprintf(%.15g,buffer)')} "
              f"| {cell(m, 'to_chars', 'snprintf(%.15g)')} |")
for (kind, mix), m in sorted(mixes.items()):
    if kind == "fail":
        for conversion, ns in m.items():
            print(f"\n{conversion}, {mix}: {ns:.0f} ns per text")
EOF
