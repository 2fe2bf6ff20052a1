#!/usr/bin/env bash
# Starts qarvo-owner on the demo shop (loaded by qarvo-sim --prepare into a fresh program folder)
# on 127.0.0.1 and saves every page at 390x844 and 1366x768 through headless Chromium (Debian's
# `chromium`, installed by hand: it is for these pictures only). Output: build/screenshots or $1.
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"  # no virtual screen: Chromium runs headless
trap '[ -n "${owner_pid:-}" ] && kill "$owner_pid" 2>/dev/null; rm -rf "$folder"' EXIT

build/bin/qarvo-sim --folder "$folder" --prepare
# A morning of today's business through the desk's own operations, ending with a handover.
build/bin/qarvo-sim --folder "$folder" --operations 60 > /dev/null
# The demo's Admin has no password, which the owner view refuses: this throwaway copy gets one,
# hashed as the desk hashes it (argon2id through libsodium), its past shifts recorded and its
# technicians given commission lines.
export QARVO_OWNER_PASSWORD="demo-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
python3 - "$folder/database/Qar.dat" <<'PY'
import ctypes, os, sqlite3, sys
sodium = ctypes.CDLL("libsodium.so.23")
assert sodium.sodium_init() >= 0
password = os.environ["QARVO_OWNER_PASSWORD"].encode()
out = ctypes.create_string_buffer(sodium.crypto_pwhash_strbytes())
sodium.crypto_pwhash_str.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulonglong, ctypes.c_ulonglong, ctypes.c_size_t]
assert sodium.crypto_pwhash_str(out, password, len(password), sodium.crypto_pwhash_opslimit_interactive(),
                                sodium.crypto_pwhash_memlimit_interactive()) == 0
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE users SET user_pass = ? WHERE user_bh = 'Admin'", (out.value.decode(),))
# The demo stamps each past day's rows with that day's shift but records none: the last week's
# shifts are recorded here, counted as expected but for one day 20.00 short and one not counted.
shifts = db.execute("SELECT DISTINCT jbbc, jbsj FROM Jzzd WHERE jbbc LIKE 'JB%' ORDER BY jbbc DESC LIMIT 7").fetchall()
for n, (shift, end) in enumerate(shifts):
    cash = db.execute("SELECT COALESCE(SUM(fkje), 0) FROM Fkmx WHERE jbbc = ? AND fkmc = '现金'", (shift,)).fetchone()[0]
    cash += db.execute("SELECT COALESCE(SUM(Czssje), 0) FROM hycz WHERE Czjbbc = ? AND (CZfs = '现金' OR CZfs IS NULL OR CZfs = '')",
                       (shift,)).fetchone()[0]
    db.execute("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) VALUES (?, datetime(?, '-1 day'), ?, 'Admin')", (shift, end, end))
    counted = None if n == 4 else round(cash - (20 if n == 2 else 0), 2)
    db.execute("INSERT INTO Hbxj (Hbid, yjxj, sjxj, xjce) VALUES (?, ?, ?, ?)",
               (shift, round(cash, 2), counted, None if counted is None else round(counted - cash, 2)))
# Neither the demo nor the simulated morning give technicians commission lines: 30 % of each
# service line goes to a technician in turn, so that 技师业绩 has something to draw.
technicians = db.execute("SELECT yggh, ygxm FROM ygzl WHERE dqzt = '正常' ORDER BY yggh").fetchall()
lines = db.execute("SELECT JZdh, xmbm, xmmc, xssl, xfje, jzsj FROM lbxf WHERE lbmc IN ('足疗', '按摩', '养生') ORDER BY Pkid").fetchall()
for n, (bill, code, name, quantity, amount, settled) in enumerate(lines):
    staff_no, staff_name = technicians[n % len(technicians)]
    db.execute("INSERT INTO Ygtcmx (tczdh, tcxmbm, tcxmmc, tcxmsl, tcgh, tcxm, tczl, tcje, Tcdz, tcjzsj, tcczy) "
               "VALUES (?, ?, ?, ?, ?, ?, '技师', ?, ?, ?, 'Admin')",
               (bill, code, name, quantity, staff_no, staff_name, round(amount * 0.3, 2), 1 if n % 3 == 0 else 0, settled))
db.commit()
PY

port=$((20000 + RANDOM % 20000))
build/bin/qarvo-owner --folder "$folder" --port "$port" > "$folder/owner.out" 2>&1 &
owner_pid=$!
for _ in $(seq 50); do grep -q "https://" "$folder/owner.out" && break; sleep 0.2; done
cat "$folder/owner.out"
# Chromium accepts this one certificate only: its public key's SHA-256, base64.
spki=$(openssl x509 -in "$folder/owner/owner-cert.pem" -pubkey -noout | openssl pkey -pubin -outform der |
       openssl dgst -sha256 -binary | base64)
python3 tools/owner_screenshots.py "https://127.0.0.1:$port" Admin "$QARVO_SHOT_OUT" "$spki"
