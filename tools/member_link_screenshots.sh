#!/usr/bin/env bash
# Screenshots of a linked station's checkout paying by a card recharged at another shop, under a
# virtual X display. A throwaway PostgreSQL cluster holds the chain's member database; shop A (a
# headless workstation on its own embedded file) recharges card 8001 with 1000.00; shop B (the desk
# program on another embedded file, its station linked to the member database) books a drink on
# room 104, swipes card 8001 in the checkout (its balance shows A's recharge), pays by card and
# settles. Needs xvfb, xdotool, imagemagick and python3. Usage: tools/member_link_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
pg=$(mktemp -d /tmp/qarvo-shot-pg.XXXXXX)
port=55471
trap 'QARVO_PG_PORT=$port bash tools/pg-test-server.sh stop "$pg"' EXIT
QARVO_PG_PORT=$port bash tools/pg-test-server.sh start "$pg" >/dev/null
members="host=$pg port=$port dbname=qarvo_test user=postgres"

# Shop A: its own embedded file, members in the chain's member database; one recharge.
mkdir -p "$folder/shopA"
build/bin/qarvo-sim --sqlite "$folder/shopA/Qar.dat" --member-db "$members" --prepare >/dev/null
build/bin/qarvo-sim --sqlite "$folder/shopA/Qar.dat" --member-db "$members" --recharge-card 8001 --recharge-cash 1000

# Shop B: the desk program's folder; its station 001 is linked to the member database.
mkdir -p "$folder/database"
build/bin/qarvo-sim --sqlite "$folder/database/Qar.dat" --prepare >/dev/null
python3 - "$folder/database/Qar.dat" "$pg:$port" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE Syd SET Server_link = 1, SerVer_Ip = ?, server_db = 'qarvo_test' WHERE Sydbm = '001'", (sys.argv[2],))
db.commit()
EOF
cat > "$folder/System.ini" <<EOF
[sydbm]
sydbm=001
[MemberDatabase]
User=postgres
Server=$pg:$port
Database=qarvo_test
EOF
chmod 600 "$folder/System.ini"

on_virtual_screen '
  start_desk
  sleep 4
  sign_in
  shot member-link-1-main 6
  xdotool key --clearmodifiers F2; sleep 0.3; xdotool type --delay 80 "104"; xdotool key --clearmodifiers Return
  sleep 1.5; xdotool type --delay 100 "kl"; sleep 0.6; xdotool key --clearmodifiers Return; sleep 1
  xdotool key --clearmodifiers F2; sleep 1
  xdotool key --clearmodifiers F6; sleep 2
  xdotool key --clearmodifiers F1; sleep 1.5
  xdotool type --delay 80 "8001"; xdotool key --clearmodifiers Return
  shot member-link-2-swipe 1.5
  xdotool key --clearmodifiers Return
  shot member-link-3-checkout 1.5
  xdotool key --clearmodifiers KP_Add
  shot member-link-4-settled 2
  kill "$pid" 2>/dev/null || true
'
# The member database afterwards: the card's balance (A's recharge less B's payment), and no
# member transaction left prepared.
psql -h "$pg" -p "$port" -U postgres -d qarvo_test -tAc \
  "SELECT 'card 8001 balance ' || czje FROM hy WHERE hybh = '8001' UNION ALL SELECT 'prepared left ' || COUNT(*) FROM pg_prepared_xacts"
echo "screenshots in $out"
