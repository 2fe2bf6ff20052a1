#!/usr/bin/env bash
# Starts qarvo-owner on the demo shop (loaded by qarvo-sim --prepare into a fresh program folder)
# on 127.0.0.1 and saves every page at 390x844 and 1366x768 through headless Chromium (Debian's
# `chromium`, installed by hand: it is for these pictures only). Output: build/screenshots or $1.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
folder=$(mktemp -d /tmp/qarvo-owner-shot.XXXXXX)
trap '[ -n "${owner_pid:-}" ] && kill "$owner_pid" 2>/dev/null; rm -rf "$folder"' EXIT

build/bin/qarvo-sim --folder "$folder" --prepare
# The demo's Admin has no password, which the owner view refuses: this throwaway copy gets one,
# hashed as the desk hashes it (argon2id through libsodium).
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
python3 tools/owner_screenshots.py "https://127.0.0.1:$port" Admin "$out" "$spki"
