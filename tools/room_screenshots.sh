#!/usr/bin/env bash
# Screenshots of the room operations on the demo shop under a virtual X display: the merge window
# with a merged group, a room alone and the red line naming the main room; then the reservation
# window with its side panel. Needs xvfb, xdotool and imagemagick.
# Usage: tools/room_screenshots.sh [OUTDIR]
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
  sleep 3
  xdotool key --clearmodifiers Return; sleep 0.5; xdotool key --clearmodifiers Return
  shot rooms-1-main 5
  # Merge 104 into 101 ...
  xdotool key --clearmodifiers backslash; sleep 1.5
  xdotool type --delay 80 "101"; sleep 0.5; xdotool key --clearmodifiers Return; sleep 0.5
  xdotool type --delay 80 "104"; sleep 0.5; xdotool key --clearmodifiers Return; sleep 0.5
  xdotool key --clearmodifiers F2; sleep 1; xdotool key --clearmodifiers Return; sleep 1.5
  # ... then show that group with 113 beside it.
  xdotool key --clearmodifiers backslash; sleep 1.5
  xdotool type --delay 80 "104"; sleep 0.5; xdotool key --clearmodifiers Return; sleep 0.5
  xdotool type --delay 80 "113"; sleep 0.5; xdotool key --clearmodifiers Return
  shot rooms-2-merge 1.5
  xdotool key --clearmodifiers Escape; sleep 1
  xdotool mousemove ${QARVO_RESERVATION_X:-290} ${QARVO_RESERVATION_Y:-42} click 1
  shot rooms-3-reservations 3
  xdotool key --clearmodifiers Escape; sleep 1
  kill "$pid" 2>/dev/null || true
'
echo "screenshots in $out"
