#!/usr/bin/env bash
# Cross-builds the programs and tests for Windows with MinGW-w64 (-Werror, the "windows" preset):
# the window against the MinGW-w64 Qt in ../shared/qt6-mingw (when it is there, else the
# command alone). Runs the suite under Wine, which also checks the Windows download
# (build-win/ondrel-<version>-win64.zip, scripts/check-windows-zip.sh), then what only a shell
# can do: the command under Wine's code pages, and the unpacked window under Wine and Xvfb
# (screenshots in build-win/screenshots). Wine's prefix is inside build-win/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win
ondrel_version=$(scripts/version.sh)
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

# Wine's background server can keep a test runner's pipe open: start it first, stop it last.
wineserver -p >/dev/null 2>&1 </dev/null || true  # one may run already
trap 'wineserver -k 2>/dev/null || true' EXIT
timeout 300 wine cmd /c exit >/dev/null 2>&1 || true

qt=$(realpath -m ../shared/qt6-mingw)
if [ -f "$qt/win64/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    preset=windows
    window=yes
else
    echo "no MinGW-w64 Qt in $qt: building the command alone, without the window"
    preset=windows-command
    window=no
fi
# A tree configured with the other toolchain cannot be reconfigured: start it anew.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qx "ONDREL_WINDOW:BOOL=$([ $window = yes ] && echo ON || echo OFF)" "$build/CMakeCache.txt"; then
    find "$build" -mindepth 1 -maxdepth 1 ! -name wine-prefix -exec rm -rf {} +
fi
scripts/build.sh "$preset"

echo "== test suite under Wine, with the checks of the Windows download"
# A Wine helper that a test's child process starts may hold the runner's pipe open after the
# test has ended, which ctest sees as a timeout: such a test gets a second try, a real hang not.
ctest --test-dir "$build" --output-on-failure --timeout 60 --repeat after-timeout:2 -j4

echo "== ondrel-convert.exe under Wine's code pages"
exe="$PWD/$build/src/cli/ondrel-convert.exe"
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
fail() { echo "Windows check failed: $*" >&2; exit 1; }
# convert LOCALE ARGS...: the exit status of the command under Wine in that locale
convert() {
    local locale=$1
    shift
    LC_ALL=$locale timeout 120 wine "$exe" -q "$@" 2>"$work/err" && status=0 || status=$?
}

# The ANSI code page: 1252 for an English locale, 932 for a Japanese one.
printf 'name,fax-number,mail-address\r\nM\xfcller,0301,\r\n' >"$work/latin.csv"
convert en_US.UTF-8 -v sharp -t normal -o "$work/latin.out" "$work/latin.csv"
[ "$status" -eq 0 ] && grep -q "Single,,Müller,,,,0301," "$work/latin.out" ||
    fail "a Windows-1252 export under code page 1252: $(cat "$work/err")"
printf 'name,fax-number,mail-address\r\n\x93\xfa\x96\x7b,0301,taro~1@example.jp\r\n\x82\xa0\x81\x20,0302,\r\n' >"$work/japan.csv"
convert ja_JP.UTF-8 -v sharp -t normal -o "$work/japan.out" "$work/japan.csv"
[ "$status" -eq 3 ] && grep -q "japan.csv: line 3: byte 0x81 at offset 61 is not valid CP932" "$work/err" ||
    fail "a bad byte under code page 932: $(cat "$work/err")"
head -c 59 "$work/japan.csv" >"$work/japan-good.csv"
convert ja_JP.UTF-8 -v sharp -t normal -o "$work/japan.out" "$work/japan-good.csv"
[ "$status" -eq 0 ] && grep -q "Single,,日本,,,,0301,taro~1@example.jp," "$work/japan.out" ||
    fail "a code page 932 export: $(cat "$work/err")"
echo "exports in code pages 1252 and 932 decode, a bad byte is reported with its line and offset"

# Most printers write UTF-8: such an export is read as UTF-8 under any code page, and the
# trace says so; an ideographic space alone is blank.
printf 'name,fax-number,mail-address\r\nAnna M\xc3\xbcller,0301,\r\n\xe3\x80\x80,0302,\r\n' >"$work/utf8.csv"
for pair in en_US.UTF-8:CP1252 ja_JP.UTF-8:CP932; do
    locale=${pair%%:*} code_page=${pair##*:}
    LC_ALL=$locale timeout 120 wine "$exe" -v sharp -t normal -o "$work/utf8.out" "$work/utf8.csv" \
        >"$work/trace" 2>"$work/err" && status=0 || status=$?
    [ "$status" -eq 0 ] || fail "a UTF-8 export under $code_page: exit $status: $(cat "$work/err")"
    grep -q "Single,,Anna Müller,,,,0301," "$work/utf8.out" &&
        grep -q "Single,,No Name,,,,0302," "$work/utf8.out" ||
        fail "a UTF-8 export under $code_page was read wrongly: $(cat "$work/utf8.out")"
    grep -q "Read as UTF-8 (the export is valid UTF-8), not as the system's $code_page" "$work/trace" ||
        fail "the trace under $code_page does not say the export was read as UTF-8"
done
echo "UTF-8 exports are read as UTF-8 under code pages 1252 and 932"

[ "$window" = yes ] || exit 0
echo "== the window under Wine"
# The download that the suite checked.
ls "$build"/ondrel-*-win64.zip >/dev/null 2>&1 || (cd "$build" && cpack -G ZIP >/dev/null)
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$(realpath "$OLDPWD/$build"/ondrel-*-win64.zip)")
SCREENSHOT_EXPORT=tests/fixtures/canon/book.abk SCREENSHOT_DISPLAY=96 \
    scripts/screenshot.sh --wine "$work/unpacked/ondrel.exe" "$build/screenshots"
cmp -s "$build/screenshots/book.abk.kovalt.csv" tests/fixtures/canon/expected-speed.csv ||
    fail "the window under Wine wrote another output than the Linux conversion"
echo "the window under Wine converts a Canon export to the same bytes as on Linux"

# A laptop's 1366 by 768 screen at 150% (144 dots per inch): the window and the dialog for
# several exports stay on it.
desktop='HKCU\Control Panel\Desktop'
timeout 120 wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
export DISPLAY=:95
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp &
xvfb_pid=$!
sleep 1
openbox >/dev/null 2>&1 &
openbox_pid=$!
sleep 1
cp -r tests/fixtures/office "$work/office150"
rm -f "$work"/office150/expected-*.csv
(cd "$work/unpacked" && exec wine ./ondrel.exe "$(winepath -w "$work/office150")" >/dev/null 2>&1) &
app_pid=$!
on_screen() {  # on_screen TITLE: the window of that title, with its frame, lies within the screen
    local id x y width height extents left right top bottom
    id=$(timeout 120 xdotool search --sync --name "$1" | head -1)
    [ -n "$id" ] || fail "no window titled \"$1\" appeared at 150%"
    sleep 2
    x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
    width=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
    height=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
    # The frame that the window manager draws around it: left, right, top, bottom.
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + width + right)) -le 1366 ] &&
        [ $((y + height + bottom)) -le 768 ] ||
        fail "\"$1\" at 150% runs past a 1366x768 screen: ${width}x${height} at $x,$y, frame $extents"
}
on_screen "^Ondrel v$ondrel_version$"
on_screen "^Ondrel: several exports$"
sleep 2
import -window root "$build/screenshots/window-150.png"
kill "$app_pid" 2>/dev/null || true
timeout 60 wineserver -k 2>/dev/null || true
kill "$openbox_pid" "$xvfb_pid" 2>/dev/null || true
timeout 120 wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
echo "at 150% on a 1366x768 screen, the window and the dialog for several exports fit (window-150.png)"
