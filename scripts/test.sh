#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the test suite (GoogleTest and Qt Test, offscreen);
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. each fuzz target for FUZZ_SECONDS (default 20);
#   4. the .deb: built and checked (under CI, CI=true, installed on the machine and removed
#      again; elsewhere unpacked into a scratch folder);
#   5. the Windows programs: cross-built with MinGW-w64, the suite and the command end to end
#      under Wine, and the Windows download.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== test suite"
scripts/build.sh -DBUILD_TESTING=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== test suite with AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/build.sh -DONDREL_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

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
