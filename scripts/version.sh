#!/usr/bin/env bash
# Prints the version, as project(VERSION) in CMakeLists.txt sets it for the whole tree.
set -euo pipefail
sed -n 's/^project(Ondrel VERSION \([0-9.]*\) .*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
