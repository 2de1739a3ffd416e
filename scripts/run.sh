#!/usr/bin/env bash
# Installs what is missing, builds, and converts the sample Canon export.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/src/cli/ondrel-convert --vendor Canon --type normal --output build/canon-book.kovalt.csv samples/canon-book.abk
