#!/usr/bin/env bash
# Builds Qarvo and starts it with the program folder ./run (database/Qar.dat is created there).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
mkdir -p run
exec build/bin/Qarvo --folder run "$@"
