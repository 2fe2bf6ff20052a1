#!/usr/bin/env bash
# Walks through start-up as a person would under a virtual X display and saves screenshots:
# login window, the demo shop's main window after logging in as Admin, a drink booked on room 104,
# its checkout with a whole-bill rate and a split payment, the board after settling, the side panel
# of running turns, the shift handover with 50.00 counted, the exit dialog; then leaves with a backup.
# Then the upgrade program on an older copy of the shop; last, the demo shop's receipts.
# Needs xvfb, xdotool, imagemagick, sqlite3 and poppler-utils. Usage: tools/screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  start_desk --demo
  shot 1-login 3
  sign_in
  shot 2-main 5
  xdotool key --clearmodifiers F2; sleep 0.3; xdotool type --delay 80 "104"; xdotool key --clearmodifiers Return
  sleep 1.5; xdotool type --delay 100 "kl"; sleep 0.6; xdotool key --clearmodifiers Return; sleep 1
  xdotool key --clearmodifiers F2
  shot 3-consumption 1.5
  xdotool key --clearmodifiers F6; sleep 2
  xdotool key --clearmodifiers KP_Multiply; sleep 1; xdotool type --delay 80 "0.9"; xdotool key --clearmodifiers Return
  sleep 1; xdotool key --clearmodifiers F4; sleep 0.3; xdotool type --delay 80 "100"
  xdotool key --clearmodifiers F10; sleep 0.3; xdotool type --delay 80 "200"
  shot 4-checkout 1.5
  xdotool key --clearmodifiers KP_Add
  shot 5-settled 2
  xdotool mousemove 1356 380 click 1
  shot 6-side-panel 2
  xdotool mousemove 1356 380 click 1
  sleep 0.5
  xdotool mousemove 36 40 click 1
  sleep 2; xdotool type --delay 100 "50"
  shot 6b-handover 1.5
  xdotool key --clearmodifiers Escape
  sleep 0.5
  xdotool key --clearmodifiers Escape
  shot 7-exit 2
  xdotool key --clearmodifiers F3
  sleep 3
  kill "$pid" 2>/dev/null || true
'
# The upgrade program on a copy of the shop taken back one version: its progress window (paced so it
# can be seen) and its closing message.
sqlite3 "$folder/database/Qar.dat" "VACUUM INTO '$folder/old.dat'"
sqlite3 "$folder/old.dat" "UPDATE ver SET ver1 = '5.0'; DROP TABLE BFYD; DROP TABLE BFYDRoom;"
on_virtual_screen '
  build/bin/Update --sqlite "$QARVO_SHOT_FOLDER/old.dat" --pace 4000 & pid=$!
  shot 8-update-progress 2
  shot 9-update-done 4
  xdotool key --clearmodifiers Return
  wait "$pid"
'
# The demo shop's checkout receipt on 58 mm and 80 mm paper, as PNG pages (needs poppler-utils).
QARVO_RECEIPT_OUT=$(realpath "$out") QT_QPA_PLATFORM=offscreen build/tests/billing_tests --gtest_filter='ReceiptPages.*' >/dev/null
for pdf in "$out"/receipt-*mm.pdf; do pdftoppm -png -r 200 -singlefile "$pdf" "${pdf%.pdf}"; done
ls "$folder/autobak" 2>/dev/null | sed "s/^/backup: /" || echo "no backup folder"
echo "screenshots in $out"
