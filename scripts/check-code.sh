#!/usr/bin/env bash
# Checks the code's form and its common faults: clang-format's style (.clang-format) on every
# C++ file, and clang-tidy's checks (.clang-tidy) on the programs' sources, read from the
# compile commands of a built tree (default build/). Fails on the first finding of either.
# Usage: scripts/check-code.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The tests are compiled with GCC's precompiled header, which clang-tidy cannot read: the
# programs' sources are what it checks.
[ -f "$build/compile_commands.json" ] || {
    echo "check-code: no $build/compile_commands.json: build the tree first" >&2
    exit 1
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$build" -quiet -j"$(nproc)" "^$PWD/src/" >"$log" 2>&1; then
    grep -E "(error|warning): " "$log" | grep -v "warnings generated" >&2 || cat "$log" >&2
    exit 1
fi
echo "check-code: clang-format and clang-tidy found nothing"
