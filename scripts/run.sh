#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building, running and installing need, builds the program
# as it is installed (preset release: without the tests and benchmarks) and
# starts it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
cmake --preset release
cmake --build --preset release
exec ./build/app/lines "$@"
