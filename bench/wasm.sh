#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The WebAssembly core beside the native one:
#
#   bash bench/wasm.sh [ROUNDS]
#
# the size of each .wasm the preset wasm built (raw, gzip -9 and brotli -q
# 11, as a web server would send it), and the replays of the recorded tables
# (the test programs that replay them) natively from build/ and under node
# from build-wasm/, taking turns, ROUNDS times each (5 by default). A replay's
# time is the one GoogleTest gives the test (reading the table and running
# every line of it), the best of the rounds; a run's is the whole program's,
# node's start and the module's compilation included. Build both first:
# cmake --build --preset default, bash scripts/wasm.sh build.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
native=build wasm=build-wasm
node=(node --no-experimental-fetch)

echo "== sizes (bytes: raw, gzip -9, brotli -q 11)"
find "$wasm" -name '*.wasm' -not -path "$wasm/libraries/*" -not -path '*/CMakeFiles/*' | sort |
  while read -r module; do
    printf '%-60s %8d %8d %8d\n' "${module#"$wasm"/}" "$(stat -c %s "$module")" \
      "$(gzip -9 -c "$module" | wc -c)" "$(brotli -q 11 -c "$module" | wc -c)"
  done

# best MILLISECONDS_LIST: the smallest.
best() { tr ' ' '\n' <<<"$1" | grep . | sort -n | head -1; }
# replay COMMAND...: the test's time in ms and the whole run's, "T W".
replay() {
  local start end output
  start=$(date +%s%N)
  output=$("$@" 2>&1) || { echo "failed: $*" >&2; echo "$output" | tail -20 >&2; return 1; }
  end=$(date +%s%N)
  echo "$(sed -nE 's/^\[       OK \] .* \(([0-9]+) ms\)$/\1/p' <<<"$output" | head -1) $(((end - start) / 1000000))"
}

echo "== replays (ms, best of $rounds: the test's own time, and the whole run)"
for test in numbers/test_RecordedNumberText command/test_RecordedEnterCommand; do
  [[ -x $native/tests/$test && -f $wasm/tests/$test.js ]] || { echo "$test: not built"; continue; }
  native_test="" native_run="" wasm_test="" wasm_run=""
  for ((round = 0; round < rounds; ++round)); do
    read -r t w < <(replay "$native/tests/$test")
    native_test+=" $t" native_run+=" $w"
    read -r t w < <(replay "${node[@]}" "$wasm/tests/$test.js")
    wasm_test+=" $t" wasm_run+=" $w"
  done
  printf '%s: native %s ms (run %s ms), node %s %s ms (run %s ms)\n' "${test#*/}" \
    "$(best "$native_test")" "$(best "$native_run")" "$("${node[0]}" --version)" \
    "$(best "$wasm_test")" "$(best "$wasm_run")"
done
