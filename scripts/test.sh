#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Under CI (CI=true) the .deb is also
# installed on the machine and checked there; elsewhere it is checked unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ "${CI:-}" = "true" ]; then
    scripts/check-package.sh --install
else
    scripts/check-package.sh
fi
