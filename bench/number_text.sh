#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The number text against the C library, mix by mix: runs bench_NumberText
# with every benchmark repeated and the repetitions interleaved at random (so
# a noisy neighbour slows both sides alike), and prints, per mix, the median
# time per item of each conversion and its speed relative to the C library.
#
#   bash bench/number_text.sh [BUILD_DIR] [REPETITIONS] [extra benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${2:-15}
shift $(($# > 2 ? 2 : $#))

cmake --build "$build" --target bench_NumberText >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/bench_NumberText" --benchmark_repetitions="$repetitions" \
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

# Which C library conversion each of ours is held against.
against = {"TextToReal": "strtold", "from_chars": "strtold",
           "RealToText(extended)": "snprintf(%.17Lg)",
           "RealToText(extended,buffer)": "snprintf(%.17Lg,buffer)",
           "RealToText(double)": "snprintf(%.15g)",
           "RealToText(double,buffer)": "snprintf(%.15g,buffer)",
           "to_chars": "snprintf(%.15g)"}
mixes = defaultdict(dict)
for name, ns in median.items():
    kind, mix, conversion = name.split("/")
    mixes[(kind, mix)][conversion] = ns

print("| mix | conversion | ns per item | against | ns per item | speed-up |")
print("|---|---|---:|---|---:|---:|")
for (kind, mix), conversions in sorted(mixes.items()):
    for conversion, ns in conversions.items():
        base = against.get(conversion)
        if base in conversions:
            print(f"| {kind} {mix} | {conversion} | {ns:.1f} | {base} | "
                  f"{conversions[base]:.1f} | {conversions[base] / ns:.2f}x |")
        elif base is None and conversion not in against.values():
            print(f"| {kind} {mix} | {conversion} | {ns:.1f} | | | |")
EOF
