#!/usr/bin/env bash
# Starts the window in a virtual X display with a window manager and saves screenshots:
#   OUT/window.png   the window as it starts
#   OUT/preview.png  after typing the sample Canon export's path into the input field
#   OUT/result.png   after choosing speed dials (the maker, Canon, is recognised) and pressing
#                    the start button
#   OUT/details.png  the result box with the list of contacts left out
#   OUT/fleet.png    the dialog for several exports, started with a folder of twelve exports
#   OUT/fleet-problems.png   its table with only the problems, after a merge into one import
# and copies the output it wrote to OUT/ (book.abk.kovalt.csv); the trace is OUT/trace.txt. On
# Linux the export is typed as exports/book.abk, beside the window's working folder, so that
# the pictures show a path of no temporary folder (result.png is the package's screenshot,
# data/screenshots/org.ondrel.Ondrel.png, which OUT/org.ondrel.Ondrel.png is cut out for).
# Usage: scripts/screenshot.sh [--wine PROGRAM.exe] [OUT]   (default build/screenshots). With
# --wine, the Windows window runs under Wine (WINEPREFIX as the caller set it) and is started
# with the export named on its command line, as "Open With" does, instead of the open dialog,
# which is Wine's own. SCREENSHOT_EXPORT names another Canon export than the sample. The
# pictures are for looking at; they are not kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
wine_program=""
if [ "${1:-}" = "--wine" ]; then
    wine_program=$(realpath "$2")
    shift 2
fi
out=$(realpath -m "${1:-build/screenshots}")
export_file=$(realpath "${SCREENSHOT_EXPORT:-tests/fixtures/canon/book.abk}")
scripts/install-deps.sh
if [ -z "$wine_program" ]; then
    scripts/build.sh
    app=$(realpath build/src/window/ondrel)
fi
mkdir -p "$out"
work=$(mktemp -d)
mkdir "$work/exports"
cp "$export_file" "$work/exports/book.abk"

export DISPLAY=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$DISPLAY" -screen 0 800x600x24 -nolisten tcp &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
if [ -n "$wine_program" ]; then
    # Set in the locale the window runs in: a Wine process started in another locale sets
    # "MS Shell Dlg" anew for that locale.
    # Wine has no Windows fonts, and the window's dialog font ("MS Shell Dlg 2") falls back to a
    # serif one; fonts-wine's Tahoma loses its thin letters (i, l, !) in Qt's drawing. The dialog
    # font is Debian's DejaVu Sans instead, as Wine's font substitutes say.
    # A new prefix may still be being set up and write over what is added: add until both hold.
    substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        for dialog_font in "MS Shell Dlg" "MS Shell Dlg 2"; do
            timeout 120 wine reg add "$substitutes" /v "$dialog_font" /t REG_SZ /d "DejaVu Sans" /f \
                >/dev/null 2>&1 || true
        done
        [ "$(timeout 120 wine reg query "$substitutes" 2>/dev/null | tr -d '\r' |
            grep -c "MS Shell Dlg.*DejaVu Sans")" -eq 2 ] && break
        sleep 3
    done
fi

# start_window [FILE]: the window, with FILE opened when given; sets window and app_pid.
start_window() {
    if [ -n "$wine_program" ]; then
        # From the unpacked folder alone: the DLLs beside the program are all it has.
        (cd "$(dirname "$wine_program")" &&
            exec wine "$wine_program" ${1:+"$(winepath -w "$1")"} >>"$out/trace.txt" 2>&1) &
    else
        (cd "$work" && exec "$app" ${1:+"$1"} >>"$out/trace.txt" 2>&1) &
    fi
    app_pid=$!
    pids+=($app_pid)
    window=$(timeout 120 xdotool search --sync --name "^Ondrel v$(scripts/version.sh)$" | head -1)
    [ -n "$window" ] || { echo "no window titled \"Ondrel v$(scripts/version.sh)\" appeared" >&2; exit 1; }
    echo "the window \"Ondrel v$(scripts/version.sh)\" appeared"
}
# The window closes as the window manager asks it to.
close_window() {
    xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
    for _ in $(seq 1 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "the window did not close" >&2
        exit 1
    fi
    echo "the window closed"
}
shot() { sleep "${2:-1}"; import -window root "$out/$1"; echo "saved $out/$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
: >"$out/trace.txt"

start_window
shot window.png
if [ -n "$wine_program" ]; then
    # Wine's open dialog is its own: the export is named on the command line instead.
    close_window
    start_window "$work/exports/book.abk"
    shot preview.png 3
else
    click 60 44                  # Input File (*.abk, *.csv): the open dialog
    sleep 1.5
    xdotool key Escape           # cancelled: the path is typed into the field instead
    sleep 0.5
    click 400 44                 # the input field
    xdotool type --delay 20 "exports/book.abk"
    xdotool key Return
    shot preview.png
fi

click 156 243                    # convert to SpeedDial(s)
click 248 352                    # the start button
for _ in $(seq 1 100); do
    [ -e "$work/exports/book.abk.kovalt.csv" ] && break
    sleep 0.2
done
shot result.png 2
if [ -z "$wine_program" ]; then
    # The window with its frame, as openbox places it: the package's screenshot.
    convert "$out/result.png" -crop 502x422+100+99 +repage "$out/org.ondrel.Ondrel.png"
fi
cp "$work/exports/book.abk.kovalt.csv" "$out/" 2>/dev/null || echo "no output was written" >&2
xdotool key Tab space            # Show Details...
shot details.png
xdotool key Escape               # closes the box
sleep 1
close_window

# The dialog for several exports, started with a folder of an office's exports.
cp -r tests/fixtures/office "$work/office"
rm -f "$work"/office/expected-*.csv
start_window "$work/office"
dialog=$(timeout 60 xdotool search --sync --name "^Ondrel: several exports$" | head -1)
[ -n "$dialog" ] || { echo "no dialog titled \"Ondrel: several exports\" appeared" >&2; exit 1; }
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
shot fleet.png 3
xdotool key --window "$dialog" alt+o
xdotool type --delay 20 "$(if [ -n "$wine_program" ]; then winepath -w "$work/office.csv"; else echo "$work/office.csv"; fi)"
xdotool key --window "$dialog" alt+s alt+c
for _ in $(seq 1 100); do
    [ -e "$work/office.csv" ] && break
    sleep 0.2
done
shot fleet-result.png 2
xdotool key Return
shot fleet-problems.png 1
xdotool key Escape                # closes the dialog, which has the focus again
sleep 1
close_window
