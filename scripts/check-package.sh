#!/usr/bin/env bash
# Builds the .deb and checks it: its metadata validates, and the programs it holds run and
# convert. With --install (or ONDREL_PACKAGE_INSTALL=yes) it is installed on this machine with
# apt-get (as CI does), checked there, and removed again; otherwise it is unpacked into a
# scratch folder. The suite runs it on its own tree (ctest -L package): --built BUILD_DIR
# packs that tree as it is built.
# Usage: scripts/check-package.sh [--install] [--built BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
install=false
[ "${ONDREL_PACKAGE_INSTALL:-}" = yes ] && install=true
build=""
while [ $# -gt 0 ]; do
    case $1 in
        --install) install=true ;;
        --built) build=$2; shift ;;
        *) echo "usage: scripts/check-package.sh [--install] [--built BUILD_DIR]" >&2; exit 2 ;;
    esac
    shift
done
if [ -z "$build" ]; then
    scripts/build.sh default
    build=build
fi
(cd "$build" && rm -f ondrel_*.deb && cpack -G DEB >/dev/null)
deb=$(realpath "$build"/ondrel_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends):'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if $install; then
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
    root=""
else
    dpkg-deb -x "$deb" "$work/root"
    root="$work/root"
fi

fail() { echo "package check failed: $*" >&2; exit 1; }
for file in /usr/bin/ondrel /usr/bin/ondrel-convert \
    /usr/share/applications/org.ondrel.Ondrel.desktop \
    /usr/share/metainfo/org.ondrel.Ondrel.metainfo.xml \
    /usr/share/mime/packages/org.ondrel.Ondrel.xml \
    /usr/share/ondrel/screenshots/org.ondrel.Ondrel.png \
    /usr/share/icons/hicolor/scalable/apps/org.ondrel.Ondrel.svg \
    /usr/share/man/man1/ondrel-convert.1.gz \
    /usr/share/man/man1/ondrel.1.gz \
    /usr/share/doc/ondrel/copyright \
    /usr/share/doc/ondrel/changelog.gz \
    /usr/share/bash-completion/completions/ondrel-convert; do
    [ -e "$root$file" ] || fail "$file is missing"
done
# The desktop entry and the metainfo validate without a word (hints and warnings included).
desktop_check=$(desktop-file-validate "$root/usr/share/applications/org.ondrel.Ondrel.desktop" 2>&1) ||
    fail "desktop-file-validate: $desktop_check"
[ -z "$desktop_check" ] || fail "desktop-file-validate: $desktop_check"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.ondrel.Ondrel.metainfo.xml" >/dev/null ||
    fail "appstreamcli found problems in the metainfo"
for page in ondrel-convert ondrel; do
    man -l "$root/usr/share/man/man1/$page.1.gz" >/dev/null 2>&1 || fail "the $page man page does not render"
done
# lintian gives no error and no warning.
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -qE "^(E|W): " "$work/lintian"; then fail "lintian found errors or warnings"; fi

# The completion loads in bash and offers the makers after --vendor.
offered=$(bash -c 'source "$1"; COMP_WORDS=(ondrel-convert --vendor fuj); COMP_CWORD=2
    _ondrel_convert; echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/ondrel-convert")
[ "$offered" = "fujixerox fuji-xerox" ] || fail "the bash completion offered '$offered'"

version=$("$root/usr/bin/ondrel-convert" --version | head -n 1)
[ "$version" = "ondrel-convert $(scripts/version.sh)" ] || fail "--version printed '$version'"
# A package built on RE2 carries that libphonenumber in its programs, not Debian's.
if "$root/usr/bin/ondrel-convert" --version | grep -qx "Fax numbers read by libphonenumber on RE2."; then
    dpkg-deb -f "$deb" Depends | grep -q libphonenumber && fail "the package on RE2 depends on Debian's libphonenumber"
    grep -q "^Files: linked-in/re2/" "$root/usr/share/doc/ondrel/copyright" || fail "the copyright file does not name RE2"
fi
cp tests/fixtures/xerox/book.csv "$work/book.csv"
"$root/usr/bin/ondrel-convert" -v Xerox -t speed "$work/book.csv" >/dev/null 2>"$work/err"
grep -qx 'Succeed!' "$work/err" || fail "the conversion did not succeed"
cmp "$work/book.csv.kovalt.csv" tests/fixtures/xerox/expected-speed.csv || fail "wrong output"
if $install; then
    QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/ondrel >/dev/null 2>&1 || [ $? -eq 124 ] ||
        fail "the installed window does not start"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq ondrel >/dev/null
fi
echo "package check passed"
