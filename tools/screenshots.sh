#!/usr/bin/env bash
# Walks through start-up as a person would under a virtual X display and saves screenshots:
# login window, the demo shop's main window after logging in as Admin, a drink booked on room 104,
# its checkout with a whole-bill rate and a split payment, the board after settling, the side panel
# of running turns, the shift handover with 50.00 counted, the exit dialog; then leaves with a backup.
# Needs xvfb, xdotool and imagemagick. Usage: tools/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
mkdir -p "$out"
folder=$(mktemp -d /tmp/qarvo-shot.XXXXXX)
export QARVO_SHOT_OUT=$(realpath "$out") QARVO_SHOT_FOLDER=$folder
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  set -eu
  shot() { sleep "$2"; import -window root "$QARVO_SHOT_OUT/$1.png"; }
  build/bin/Qarvo --folder "$QARVO_SHOT_FOLDER" --demo & pid=$!
  shot 1-login 3
  xdotool key --clearmodifiers Return; sleep 0.5; xdotool key --clearmodifiers Return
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
ls "$folder/autobak" 2>/dev/null | sed "s/^/backup: /" || echo "no backup folder"
echo "screenshots in $out"
