#!/usr/bin/env bash
# Configures and builds Qarvo in ./build with Ninja. QARVO_CMAKE_ARGS adds options, e.g.
# "-DQARVO_WITH_FPRINT=ON".
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QARVO_CMAKE_ARGS:-} >/dev/null
cmake --build build -j "${QARVO_JOBS:-$(nproc)}"
