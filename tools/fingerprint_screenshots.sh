#!/usr/bin/env bash
# The demo shop with fingerprints on, under a virtual X display: the simulator window beside the
# board, then a card issued from the member window and its enrolment dialog after the second press
# (made with the simulator's Ctrl+Alt+2), and after the third. Needs xvfb, xdotool, imagemagick
# and sqlite3. Usage: tools/fingerprint_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  # A first start makes the demo shop; fingerprints are then switched on for the second.
  start_desk --demo
  sleep 5; kill "$pid"; wait "$pid" 2>/dev/null || true
  sqlite3 "$QARVO_SHOT_FOLDER/database/Qar.dat" "DELETE FROM xtcs WHERE code = '\''AFINGER'\''; INSERT INTO xtcs (code, BooValue) VALUES ('\''AFINGER'\'', 1);"
  start_desk --demo
  sleep 5
  sign_in
  shot finger-1-simulator 4
  xdotool mousemove 360 40 click 1; sleep 3
  xdotool mousemove 134 636 click 1; sleep 2
  xdotool type --delay 80 "9009"
  xdotool mousemove 580 188 click 1; xdotool type --delay 80 "Zhao Min"
  xdotool mousemove 580 272 click 1; sleep 0.5; xdotool key Down Return; sleep 0.5
  xdotool key --clearmodifiers F10; sleep 1.5
  xdotool key --clearmodifiers Return; sleep 1
  xdotool key ctrl+alt+2; sleep 0.5; xdotool key ctrl+alt+2
  shot finger-2-enrolment-second-press 1.5
  xdotool key ctrl+alt+2
  shot finger-3-enrolment-saved 1.5
  xdotool key --clearmodifiers Return
  sleep 0.5
  kill "$pid" 2>/dev/null || true
'
sqlite3 "$folder/database/Qar.dat" "SELECT 'enrolled: ' || Fingerid FROM HyFinger"
echo "screenshots in $out"
