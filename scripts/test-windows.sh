#!/usr/bin/env bash
# Cross-builds the programs and tests for Windows with MinGW-w64 (-Werror): the window against
# the MinGW-w64 Qt in ../shared/qt6-mingw (when it is there), the command and the GoogleTest
# suite without Qt. Runs the suite and the command end to end under Wine, builds and checks the
# Windows download (build-win/ondrel-<version>-win64.zip), and drives the unpacked window under
# Wine and Xvfb (screenshots in build-win/screenshots). Wine's prefix is inside build-win/.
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
    # Qt's toolchain file loads the tree's MinGW-w64 one.
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$qt/win64/lib/cmake/Qt6/qt.toolchain.cmake"
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
        -DQT_HOST_PATH="$qt/host" -DONDREL_WINDOW=ON)
    window=yes
else
    echo "no MinGW-w64 Qt in $qt: building the command alone, without the window"
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DONDREL_WINDOW=OFF)
    window=no
fi
# A tree configured with the other toolchain cannot be reconfigured: start it anew.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qx "ONDREL_WINDOW:BOOL=$([ $window = yes ] && echo ON || echo OFF)" "$build/CMakeCache.txt"; then
    find "$build" -mindepth 1 -maxdepth 1 ! -name wine-prefix -exec rm -rf {} +
fi
cmake -S . -B "$build" -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DONDREL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

echo "== test suite under Wine"
# A Wine helper that a test's child process starts may hold the runner's pipe open after the
# test has ended, which ctest sees as a timeout: such a test gets a second try, a real hang not.
ctest --test-dir "$build" --output-on-failure --timeout 60 --repeat after-timeout:2 -j4

echo "== ondrel-convert.exe end to end under Wine"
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

for folder in tests/fixtures/*/; do
    maker=$(basename "$folder")
    # Offices of several exports, merged below.
    [ "$maker" = fleet ] || [ "$maker" = office ] && continue
    input=$(ls "$folder" | grep -v '^expected-' | head -n 1)
    for type in normal speed; do
        # The fixtures are UTF-8, not the ANSI code page of Wine's English locale.
        convert C.UTF-8 -v auto --encoding utf-8 -t "$type" -o "$work/out.csv" "$folder$input"
        [ "$status" -eq 0 ] || fail "$maker $type: exit $status: $(cat "$work/err")"
        cmp -s "$work/out.csv" "$folder/expected-$type.csv" || fail "$maker $type: wrong output"
    done
done
echo "every maker's fixture converts to both layouts"
fleet=tests/fixtures/fleet
convert C.UTF-8 --merge -v auto --encoding utf-8 -t speed -o "$work/office.csv" \
    "$fleet/floor1/AddressBook.csv" "$fleet/floor2/AddressBook.csv" "$fleet/reception.abk"
[ "$status" -eq 0 ] || fail "merge: exit $status: $(cat "$work/err")"
cmp -s "$work/office.csv" "$fleet/expected-speed.csv" || fail "merge: wrong output"
echo "an office of three exports merges into one import"
office=tests/fixtures/office
office_exports=()
while read -r name; do office_exports+=("$office/$name"); done <"$office/exports.txt"
for type in normal speed; do
    convert C.UTF-8 --merge -v auto --encoding utf-8 -t "$type" -o "$work/office.csv" "${office_exports[@]}"
    [ "$status" -eq 0 ] || fail "office $type: exit $status: $(cat "$work/err")"
    cmp -s "$work/office.csv" "$office/expected-$type.csv" || fail "office $type: wrong output"
done
echo "an office of twelve exports of three makers merges into the import the window's dialog writes"

echo "old" >"$work/out.csv"
convert C.UTF-8 -v xerox -t speed -o "$work/out.csv" tests/fixtures/xerox/book.csv
cmp -s "$work/out.csv" tests/fixtures/xerox/expected-speed.csv || fail "an existing output was not replaced"
cp tests/fixtures/xerox/book.csv "$work/same.csv"
convert C.UTF-8 -v xerox -t speed -o "$work/same.csv" "$work/same.csv"
[ "$status" -eq 2 ] && grep -q "Output file must differ from the input file" "$work/err" ||
    fail "an output equal to the input was not refused"
cmp -s "$work/same.csv" tests/fixtures/xerox/book.csv || fail "the input was changed"
cp tests/fixtures/xerox/expected-normal.csv "$work/read-only.csv"
timeout 120 wine cmd /c attrib +r "$(winepath -w "$work/read-only.csv")" >/dev/null 2>&1
convert C.UTF-8 -v xerox -t speed -o "$work/read-only.csv" tests/fixtures/xerox/book.csv
[ "$status" -eq 3 ] && grep -q "read-only.csv: cannot replace the output file: it is read-only" "$work/err" ||
    fail "a read-only output: exit $status: $(cat "$work/err")"
cmp -s "$work/read-only.csv" tests/fixtures/xerox/expected-normal.csv || fail "a read-only output changed"
convert C.UTF-8 -v xerox -t speed --report "$work/report.csv" -o "$work/read-only.csv" tests/fixtures/xerox/book.csv
[ "$status" -eq 3 ] && [ ! -e "$work/report.csv" ] ||
    fail "a report was written beside a read-only output: exit $status"
echo "an existing output is replaced, a read-only one (and its report) and the input as output are refused"

# A second "*.csv" in a folder meets the imports of the first: they are skipped, saying so.
mkdir "$work/again"
cp tests/fixtures/xerox/book.csv "$work/again/xerox.csv"
cp tests/fixtures/sharp/book.csv "$work/again/sharp.csv"
for run in first second; do
    (cd "$work/again" && LC_ALL=C.UTF-8 timeout 120 wine "$exe" -q -v auto --encoding utf-8 -t normal "*.csv" \
        2>"$work/err") && status=0 || status=$?
    [ "$status" -eq 0 ] || fail "the $run *.csv: exit $status: $(cat "$work/err")"
done
grep -q "xerox.csv.kovalt.csv: skipped: the file is already a Kovalt Teravane import" "$work/err" &&
    grep -q "2 of 2 exports converted" "$work/err" ||
    fail "the second *.csv did not skip the first one's imports: $(cat "$work/err")"
echo "a second *.csv in a folder skips the imports of the first, saying so"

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

for name in Кириллица 日本語; do
    cp tests/fixtures/canon/book.abk "$work/$name.abk"
    convert C.UTF-8 -v canon -t normal -o "$work/$name.csv" "$work/$name.abk"
    [ "$status" -eq 0 ] || fail "input and output named $name: $(cat "$work/err")"
    cmp -s "$work/$name.csv" tests/fixtures/canon/expected-normal.csv || fail "$name: wrong output"
    convert C.UTF-8 -v canon -t speed "$work/$name.abk"
    cmp -s "$work/$name.abk.kovalt.csv" tests/fixtures/canon/expected-speed.csv ||
        fail "$name: wrong default output"
done
echo "input and output names in Cyrillic and Japanese convert"

# Paths over 260 characters, as they are and with the \\?\ prefix (the manifest says the
# programs take them); the manifest sets no code page, which the system's decides.
for program in "$exe" "$PWD/$build/src/app/window/ondrel.exe"; do
    [ -e "$program" ] || continue
    strings "$program" >"$work/strings"
    grep -q "<longPathAware.*>true</longPathAware>" "$work/strings" ||
        fail "$(basename "$program") has no manifest that makes it long-path aware"
    if grep -q "activeCodePage" "$work/strings"; then
        fail "$(basename "$program") sets an active code page"
    fi
done
deep="$work/long"
for i in $(seq 1 16); do deep="$deep/a-folder-with-a-name-of-some-length-$i"; done
mkdir -p "$deep"
cp tests/fixtures/xerox/book.csv "$deep/book.csv"
# winepath stops at 260 characters: the drive Z: path is spelt here.
long="Z:${deep//\//\\}\\book.csv"
[ ${#long} -gt 260 ] || fail "the long path is only ${#long} characters"
for input in "$long" "\\\\?\\$long"; do
    rm -f "$deep/book.csv.kovalt.csv"
    convert C.UTF-8 -v xerox -t speed "$input"
    [ "$status" -eq 0 ] || fail "a path of ${#input} characters: exit $status: $(cat "$work/err")"
    cmp -s "$deep/book.csv.kovalt.csv" tests/fixtures/xerox/expected-speed.csv ||
        fail "a path of ${#input} characters: wrong output"
done
echo "paths over 260 characters convert, also with \\\\?\\"

echo "== the Windows download"
(cd "$build" && rm -f ondrel-*-win64.zip && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/ondrel-*-win64.zip)
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$PWD/../../$zip" 2>/dev/null || unzip -q "$OLDPWD/$zip")
for file in ondrel-convert.exe README.txt ondrel-convert.txt THIRD-PARTY.txt LICENSE.GPL3.txt; do
    [ -e "$work/unpacked/$file" ] || fail "$file is missing from $zip"
done
[ -e "$work/unpacked/README.md" ] && fail "the developers' README is in $zip"
if x86_64-w64-mingw32-objdump -p "$work/unpacked/ondrel-convert.exe" | grep -iE "DLL Name: .*(stdc\+\+|gcc|winpthread)"; then
    fail "ondrel-convert.exe needs DLLs of the compiler"
fi
version=$(timeout 120 wine "$work/unpacked/ondrel-convert.exe" --version | tr -d '\r' | head -n 1)
[ "$version" = "ondrel-convert $ondrel_version" ] || fail "the unpacked program printed '$version'"
echo "$zip: the unpacked program runs"
# Both programs tell the Explorer what they are; the window has the project's icon.
for program in ondrel-convert.exe ondrel.exe; do
    [ -e "$work/unpacked/$program" ] || continue
    x86_64-w64-mingw32-windres -i "$work/unpacked/$program" -O rc >"$work/resources.rc" 2>/dev/null ||
        fail "$program: its resources cannot be read"
    for value in '"ProductName", "Ondrel"' '"FileVersion", "'"$ondrel_version"'"' '"CompanyName", "the Ondrel developers"' \
        '"LegalCopyright", "Copyright (C) 2026 the Ondrel developers"' '"FileDescription", "'"${program%.exe}"': '; do
        grep -qiF "$value" "$work/resources.rc" || fail "$program: no $value in its version resource"
    done
done
if [ -e "$work/unpacked/ondrel.exe" ]; then
    x86_64-w64-mingw32-windres -i "$work/unpacked/ondrel.exe" -O rc >"$work/resources.rc"
    grep -q "RT_GROUP_ICON" "$work/resources.rc" ||
        fail "ondrel.exe has no icon"
fi
echo "$zip: both programs have a version resource, the window its icon"
# Signed with a certificate of the customer's (here one made for the test), the programs
# verify and still run.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=Ondrel test signer" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
cp "$zip" "$work/signed.zip"
scripts/sign-windows.sh "$work/cert.pem" "$work/key.pem" "$work/signed.zip" >/dev/null ||
    fail "scripts/sign-windows.sh failed"
mkdir "$work/signed"
(cd "$work/signed" && unzip -q "$work/signed.zip")
for program in ondrel-convert.exe ondrel.exe; do
    [ -e "$work/signed/$program" ] || continue
    osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/$program" >/dev/null 2>&1 ||
        fail "$program is not signed in the signed zip"
    osslsigncode verify -in "$work/unpacked/$program" >/dev/null 2>&1 &&
        fail "$program is signed in the download as built"
done
signed_version=$(timeout 120 wine "$work/signed/ondrel-convert.exe" --version | tr -d '\r' | head -n 1)
[ "$signed_version" = "ondrel-convert $ondrel_version" ] || fail "the signed program printed '$signed_version'"
echo "scripts/sign-windows.sh signs both programs, which verify and run; the download is unsigned"
for text in README.txt ondrel-convert.txt THIRD-PARTY.txt LICENSE.GPL3.txt $([ -e "$work/unpacked/Qt-LICENSE.LGPL3.txt" ] && echo Qt-LICENSE.LGPL3.txt); do
    if grep -q $'[^\r]$' "$work/unpacked/$text" || grep -q $'^$' "$work/unpacked/$text"; then
        fail "$text in $zip has lines without CR LF"
    fi
done
if grep -qE "iconv|/dev/null|symbolic link" "$work/unpacked/ondrel-convert.txt"; then
    fail "the Windows manual speaks of what Windows lacks"
fi
echo "$zip: its README, its manual for Windows and the licences have CR LF line ends"

[ "$window" = yes ] || exit 0
echo "== the window under Wine"
for file in ondrel.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll Qt-LICENSE.LGPL3.txt; do
    [ -e "$work/unpacked/$file" ] || fail "$file is missing from $zip"
done
# Every plugin is one of this Qt's own, unmodified, in the folder Qt looks for it in.
for plugin in "$work/unpacked"/*/*.dll; do
    kind=$(basename "$(dirname "$plugin")")
    cmp -s "$plugin" "$qt/win64/plugins/$kind/$(basename "$plugin")" ||
        fail "$kind/$(basename "$plugin") is no plugin of Qt's $qt/win64/plugins"
done
# Every DLL a program or plugin of the zip imports is in the zip or is one of Windows' own.
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
shipped=$(cd "$work/unpacked" && find . -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]' | sort -u)
system_dlls="advapi32 comdlg32 dwmapi gdi32 imm32 kernel32 mpr msvcrt netapi32 ole32 oleaut32
    shell32 user32 userenv uxtheme version winmm ws2_32 wtsapi32 d3d9 dxgi d3d11 setupapi winspool"
needed=$(for file in "$work/unpacked"/*.exe "$work/unpacked"/*.dll "$work/unpacked"/*/*.dll; do
    imports "$file"; done | tr '[:upper:]' '[:lower:]' | sort -u)
for dll in $needed; do
    grep -qx "$dll" <<<"$shipped" && continue
    grep -qw "${dll%.dll}" <<<"$system_dlls" && continue
    fail "$dll, which the programs of $zip import, is not in it"
done
for dll in $shipped; do
    # Qt loads its plugins itself.
    grep -qx "$dll" <<<"$needed" || [ "$dll" = qwindows.dll ] || [ "$dll" = qwindowsvistastyle.dll ] ||
        fail "$dll in $zip is imported by nothing"
done
echo "$zip holds every DLL its programs import, and no other"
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
