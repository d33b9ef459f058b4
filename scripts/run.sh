#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and running need, builds the program (without the
# tests and benchmarks) and starts it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
cmake --preset default -DLINES_BUILD_TESTS=OFF -DLINES_BUILD_BENCHMARKS=OFF
cmake --build --preset default --target lines
exec ./build/app/lines "$@"
