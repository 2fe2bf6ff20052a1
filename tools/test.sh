#!/usr/bin/env bash
# Builds Qarvo and runs every test (PostgreSQL tests too when QARVO_TEST_PG is set).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
cd build
ctest -j "${QARVO_JOBS:-$(nproc)}" --output-on-failure --timeout 600
