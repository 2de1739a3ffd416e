#!/usr/bin/env bash
# Configures and builds a tree of CMakePresets.json (default: "default", the suite's tree in
# build/): scripts/build.sh [PRESET] [-DVARIABLE=VALUE...]. BUILD_TARGETS names the targets to
# build; all when it is empty.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    preset=$1
    shift
fi
cmake --preset "$preset" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build --preset "$preset" -j"$(nproc)" "${targets[@]}"
