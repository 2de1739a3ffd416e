#!/usr/bin/env bash
# Checks the Windows download of a MinGW-w64 tree: builds it (cpack), unpacks it, and checks
# what it holds (the programs, their texts with CR LF, no developers' README, every DLL its
# programs import and no other, Qt's own plugins), the programs' manifests, version resources
# and icon, that the unpacked and the signed programs run under Wine, and that the download
# itself is unsigned. The Windows suite runs it (ctest -L windows).
# Usage: scripts/check-windows-zip.sh BUILD_DIR [QT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
qt=${2:-}
ondrel_version=$(scripts/version.sh)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "Windows download check failed: $*" >&2; exit 1; }

# The manifest makes the programs long-path aware and sets no code page: the system's decides.
for program in "$build/src/cli/ondrel-convert.exe" "$build/src/window/ondrel.exe"; do
    [ -e "$program" ] || continue
    strings "$program" >"$work/strings"
    grep -q "<longPathAware.*>true</longPathAware>" "$work/strings" ||
        fail "$(basename "$program") has no manifest that makes it long-path aware"
    if grep -q "activeCodePage" "$work/strings"; then
        fail "$(basename "$program") sets an active code page"
    fi
done
echo "both programs are long-path aware and set no code page"

(cd "$build" && rm -f ondrel-*-win64.zip && cpack -G ZIP >/dev/null)
zip=$(realpath "$build"/ondrel-*-win64.zip)
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip")
for file in ondrel-convert.exe README.txt ondrel-convert.txt THIRD-PARTY.txt LICENSE.GPL3.txt \
    ICU-LICENSE.txt libphonenumber-LICENSE.txt protobuf-LICENSE.txt abseil-LICENSE.txt; do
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

[ -e "$work/unpacked/ondrel.exe" ] || exit 0
for file in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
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
