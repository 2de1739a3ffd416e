#!/usr/bin/env bash
# Runs a Qt Test program under Wine, as the test command's Windows stage does: the Qt DLLs, the
# Windows platform plugin and the compiler's runtime beside it; the windows platform in a
# virtual display with a window manager (Qt's offscreen plugin hangs at start under Wine); the
# results asked for in a file, since its standard output may stay empty under Wine. Prints the results and exits with
# the program's status (the number of failed tests).
# Usage: run_qt_test_under_wine.sh PROGRAM.exe DLL...
set -euo pipefail
program=$1
shift
folder=$(dirname "$program")
mkdir -p "$folder/platforms" "$folder/styles"
for dll in "$@"; do
    case $(basename "$dll") in
        qwindowsvistastyle*.dll) cp -u "$dll" "$folder/styles/" ;;
        qwindows*.dll) cp -u "$dll" "$folder/platforms/" ;;
        *) cp -u "$dll" "$folder/" ;;
    esac
done
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
# Wine's drive Z: is the root; the path in Windows spelling.
windows_path="Z:$(echo "$results/results.txt" | tr / '\\')"
status=0
# With a window manager (openbox), as on a desktop: without one, Wine waits two seconds for
# every window it hides to be withdrawn, which no one does, and each test's window costs that.
QT_QPA_PLATFORM=windows LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c 'openbox >/dev/null 2>&1 &
             manager=$!
             status=0
             timeout 540 wine "$0" -o "$1,txt" >/dev/null 2>&1 || status=$?
             kill "$manager" 2>/dev/null
             exit "$status"' "$program" "$windows_path" || status=$?
if [ -s "$results/results.txt" ]; then
    tr -d '\r' <"$results/results.txt"
else
    echo "$program gave no results (exit $status)"
    [ "$status" -eq 0 ] && status=1
fi
exit "$status"
