#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Ondrel needs, when missing.
# Usage: scripts/install-deps.sh [--to-run]
#   --to-run   only what building and starting the two programs needs (compiler, CMake, Qt,
#              ICU, libphonenumber)
set -euo pipefail

# Building and starting the window and the command.
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libicu-dev libphonenumber-dev libprotobuf-dev libabsl-dev
)
if [ "${1:-}" != "--to-run" ]; then
    # The tests, the sanitizers and fuzzing, the package's checks, the Windows programs under
    # Wine and the screenshots; the report page rendered and printed by Chromium, its text read
    # back (poppler-utils) and its markup parsed (python3).
    packages+=(
        libgtest-dev libgmock-dev
        xvfb xauth
        desktop-file-utils appstream file man-db
        clang libclang-rt-14-dev clang-format clang-tidy
        g++-mingw-w64-x86-64-posix googletest wine wine64 unzip fonts-wine fonts-dejavu-core
        xdotool x11-utils openbox imagemagick lintian osslsigncode openssl
        chromium poppler-utils python3
    )
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
