#!/usr/bin/env bash
# CI's short run of the reconnection bench: a throwaway PostgreSQL cluster of its own (the bench
# restarts the server it is given), a few headless workstations for 60 s through the cutting proxy,
# and the run fails when any money operation landed twice, went missing after it was reported done,
# broke the shop's invariants or escaped its operation, or a workstation died.
# Usage: tools/reconnect-check.sh [SECONDS] [STATIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
stations=${2:-4}
dir=$(mktemp -d /tmp/qarvo-pg-reconnect.XXXXXX)
trap 'bash tools/pg-test-server.sh stop "$dir"; rm -rf "$dir"' EXIT
eval "$(QARVO_PG_PORT=55433 bash tools/pg-test-server.sh start "$dir")"
out=$(QARVO_RECONNECT_SECONDS=$seconds QARVO_RECONNECT_STATIONS=$stations QARVO_RECONNECT_RESTART_S=20 \
      QT_QPA_PLATFORM=offscreen build/bench/reconnect_bench 2>/dev/null)
echo "$out"
fail() { echo "reconnect-check: $*" >&2; exit 1; }
grep -q "duplicate bills/recharges 0, bills without their token 0, recharges without their token 0" <<<"$out" ||
  fail "a money operation landed twice or without its token"
grep -q "lost operations that reported success: bills 0, recharges 0" <<<"$out" || fail "an operation reported done is missing"
grep -q "broken invariants 0, errors escaping an operation 0, failed workstations 0" <<<"$out" ||
  fail "invariants broken, an error escaped or a workstation failed"
echo "reconnect-check: ${seconds} s, ${stations} workstations, nothing doubled, lost or broken"
