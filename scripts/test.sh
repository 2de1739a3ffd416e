#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the test suite (GoogleTest and Qt Test, offscreen);
#   2. the same suite built with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
#      each fuzz target for FUZZ_SECONDS (default 20) from the same tree;
#   3. the .deb: built and checked (under CI, CI=true, installed on the machine and removed
#      again; elsewhere unpacked into a scratch folder);
#   4. the Windows programs: cross-built with MinGW-w64, the suite and the command end to end
#      under Wine, and the Windows download.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== test suite"
scripts/build.sh default
ctest --preset default -j"$(nproc)"

echo "== test suite with AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh sanitize
ctest --preset sanitize -j"$(nproc)"

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

echo "== package"
if [ "${CI:-}" = "true" ]; then
    scripts/check-package.sh --install
else
    scripts/check-package.sh
fi

echo "== Windows (MinGW-w64 and Wine)"
scripts/test-windows.sh
