#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a web page: installs what is missing, builds the page on
# the WebAssembly build of the core (preset wasm, scripts/wasm.sh) and
# serves it on the loopback:
#
#   bash scripts/web.sh              build, then serve at http://127.0.0.1:8080/
#   PORT=9000 bash scripts/web.sh    the same on another port
#   bash scripts/web.sh build        build only
#   bash scripts/web.sh test [ARGS]  build, then run the page's tests in
#                                    Chromium (ARGS go to node --test)
#
# The page is the folder build-wasm/web/site: static files that any web
# server serves as they are, with nothing to run on it.
set -euo pipefail
cd "$(dirname "$0")/.."

action=${1:-serve}
shift || true
site=build-wasm/web/site

case $action in
  serve | build) bash scripts/setup.sh web ;;
  test) bash scripts/setup.sh web-test ;;
  *) echo "usage: $0 [serve|build|test [node --test arguments]]" >&2; exit 2 ;;
esac

# GMP and MPFR for WebAssembly (made once), then the page alone, not the
# core's tests.
bash scripts/wasm.sh libraries
# Debian's emscripten runs its optimiser under node with Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset wasm >/dev/null
cmake --build --preset wasm --target web_site

case $action in
  build)
    echo "the page: $PWD/$site"
    ;;
  serve)
    port=${PORT:-8080}
    echo "the page, served from $site: http://127.0.0.1:$port/ (Ctrl+C stops it)"
    exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
    ;;
  test)
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    export LINES_WEB_SITE=$PWD/$site
    exec node --test --test-reporter=tap "$@" tests/web/
    ;;
esac
