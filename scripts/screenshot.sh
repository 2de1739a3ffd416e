#!/usr/bin/env bash
# Starts the window in a virtual X display with a window manager and saves screenshots:
#   OUT/window.png   the window as it starts
#   OUT/preview.png  after choosing the sample Canon export in the open dialog
#   OUT/result.png   after choosing speed dials (the maker, Canon, is recognised) and pressing
#                    the start button
#   OUT/details.png  the result box with the list of contacts left out
# Usage: scripts/screenshot.sh [OUT]   (default build/screenshots). The pictures are for
# looking at; they are not kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
scripts/install-deps.sh
need=()
command -v import >/dev/null || need+=(imagemagick)
command -v xdotool >/dev/null || need+=(xdotool)
command -v openbox >/dev/null || need+=(openbox)
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
scripts/build.sh
mkdir -p "$out"
work=$(mktemp -d)
cp samples/canon-book.abk "$work/book.abk"

export DISPLAY=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$DISPLAY" -screen 0 800x600x24 -nolisten tcp &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
app=$(realpath build/src/app/ondrel)
(cd "$work" && exec "$app" >"$out/trace.txt" 2>&1) &
pids+=($!)
sleep 2
window=$(xdotool search --sync --name "Ondrel v0.2" | head -1)
shot() { sleep 1; import -window root "$out/$1"; echo "saved $out/$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
shot window.png

click 60 44                      # Input File (*.abk, *.csv)
sleep 1.5
xdotool type --delay 20 "$work/book.abk"
xdotool key Return
shot preview.png

click 156 243                    # convert to SpeedDial(s)
click 248 352                    # the start button
shot result.png
xdotool key Tab space            # Show Details...
shot details.png
xdotool key Return
