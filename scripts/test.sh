#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the test suite (GoogleTest and Qt Test, offscreen), with the check of the .deb (built,
#      and under CI, CI=true, installed on the machine and removed again; elsewhere unpacked
#      into a scratch folder): the "default" preset, build/; then the code's style and
#      clang-tidy's checks on that tree (scripts/check-code.sh);
#   2. the same suite built with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
#      each fuzz target for FUZZ_SECONDS (default 20) from the same tree: "sanitize",
#      build-sanitize/;
#   3. the Windows programs: cross-built with MinGW-w64, the suite under Wine with the checks
#      of the Windows download, and the window under Wine: "windows", build-win/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== test suite"
scripts/build.sh default
ONDREL_PACKAGE_INSTALL=$([ "${CI:-}" = "true" ] && echo yes || echo no) \
    ctest --preset default -j"$(nproc)"

echo "== clang-format and clang-tidy"
scripts/check-code.sh build

echo "== test suite with AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh sanitize
ctest --preset sanitize -j"$(nproc)"

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

echo "== Windows (MinGW-w64 and Wine)"
scripts/test-windows.sh
