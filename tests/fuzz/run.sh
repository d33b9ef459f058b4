#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a bounded time, starting from its seed list.
#
#   run.sh TARGET SEEDS.txt SECONDS [CORPUS_DIR] [libFuzzer options...]
#
# Each line of SEEDS.txt is one seed input, written with printf's \x, \t
# and \n escapes (an empty line is the empty input). New inputs libFuzzer
# finds go to CORPUS_DIR (a scratch folder when none is given), so a long
# run can be resumed from where it stopped:
#
#   cmake --preset fuzz && cmake --build --preset fuzz
#   bash tests/fuzz/run.sh build-fuzz/tests/fuzz/fuzz_TextToReal \
#        tests/fuzz/seeds/TextToReal.txt 3600 build-fuzz/corpus/TextToReal -jobs=4
#
# A failing input is written next to the corpus as crash-*, leak-* or
# timeout-*, and the target reruns it when given the file as argument.
set -euo pipefail
target=$1 seeds=$2 seconds=$3
shift 3
corpus=
if (($#)) && [[ $1 != -* ]]; then corpus=$1; shift; fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=./
if [[ -n $corpus ]]; then artifacts=$(dirname "$corpus")/; else corpus=$scratch/corpus; fi
mkdir -p "$corpus" "$scratch/seeds"
n=0
while IFS= read -r line || [[ -n $line ]]; do
  printf '%b' "$line" >"$scratch/seeds/$((n++))"
done <"$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts" "$@" "$corpus" "$scratch/seeds"
