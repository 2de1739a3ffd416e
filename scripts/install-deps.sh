#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Ondrel needs, when missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev
    xvfb xauth
    desktop-file-utils appstream file man-db
    clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix googletest wine wine64 unzip fonts-wine fonts-dejavu-core
    xdotool openbox imagemagick lintian
)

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
