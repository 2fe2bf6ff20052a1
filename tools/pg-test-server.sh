#!/usr/bin/env bash
# Starts a throwaway PostgreSQL 15 cluster for the tests, listening on a Unix socket in DIR
# only (no TCP port, so it never clashes with another server), and prints the QARVO_TEST_PG value that points the tests at it.
# Usage: eval "$(tools/pg-test-server.sh start DIR)"; tools/pg-test-server.sh stop DIR
set -euo pipefail
action=${1:?start or stop}
dir=${2:-/tmp/qarvo-pg}
port=${QARVO_PG_PORT:-55432}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_postgres() { if [ "$(id -un)" = postgres ]; then "$@"; elif [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case "$action" in
start)
  # Trust authentication: only the owner may reach the folder and the socket.
  mkdir -p "$dir"
  chmod 700 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_postgres "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  fi
  as_postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -p $port -k $dir -c unix_socket_permissions=0700 -c fsync=off -c max_connections=100 -c max_prepared_transactions=20" start >/dev/null
  as_postgres "$bin/psql" -h "$dir" -p "$port" -U postgres -d postgres -qtAc \
    "SELECT 1 FROM pg_database WHERE datname = 'qarvo_test'" | grep -q 1 ||
    as_postgres "$bin/createdb" -h "$dir" -p "$port" -U postgres qarvo_test
  echo "export QARVO_TEST_PG='host=$dir port=$port dbname=qarvo_test user=postgres'"
  ;;
stop)
  as_postgres "$bin/pg_ctl" -D "$dir/data" -m fast stop >/dev/null || true
  ;;
esac
