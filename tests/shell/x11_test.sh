#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on an X server of its own (with a window manager), for
# the tests that need the real X11 desktop rather than Qt's offscreen one.
#
#   bash tests/shell/x11_test.sh PROGRAM [ARG...]
set -euo pipefail
source "$(dirname "$0")/../x11_session.sh"
start_x11 1024x768x24
"$@"
