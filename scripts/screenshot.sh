#!/usr/bin/env bash
# Starts the window in a virtual X display and saves a screenshot of it.
# Usage: scripts/screenshot.sh [OUTPUT.png] [-- ARGS FOR A SETUP COMMAND]
# The picture is for looking at; it is not kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-build/screenshot.png}
scripts/install-deps.sh
command -v import >/dev/null || {
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq imagemagick
}
scripts/build.sh

display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display build/src/app/ondrel > build/screenshot-trace.txt 2>&1 &
app=$!
sleep ${SCREENSHOT_WAIT:-2}
DISPLAY=$display import -window root "$output"
echo "saved $output"
