#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Soak of the real program: see soak.py. Builds the program first.
#
#   bash bench/soak.sh [--commands 10000] [--seed 1]
#
# Debian's own Python is used, since python3-xlib is installed for it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target lines >/dev/null
exec /usr/bin/python3 bench/soak.py --program build/app/lines "$@"
