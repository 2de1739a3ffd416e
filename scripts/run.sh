#!/usr/bin/env bash
# Installs what building and starting the window needs, when missing, builds the two programs
# (not the tests), and starts the window; its arguments go to the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --to-run
BUILD_TARGETS="ondrel ondrel-convert" scripts/build.sh programs
exec build/src/window/ondrel "$@"
