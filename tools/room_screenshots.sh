#!/usr/bin/env bash
# Screenshots of the room operations on the demo shop under a virtual X display: the merge window
# with a merged group, a room alone and the red line naming the main room; then the reservation
# window with its side panel; a room change with the technician board after it; the user guide.
# Needs xvfb, xdotool and imagemagick.
# Usage: tools/room_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  start_desk --demo
  sleep 3
  sign_in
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
  # Room 101 with its technician moves to 105: the technician tile follows at once.
  xdotool key --clearmodifiers slash; sleep 1.5
  xdotool type --delay 80 "101"; xdotool key --clearmodifiers Return; sleep 0.3
  xdotool type --delay 80 "105"; xdotool key --clearmodifiers F2
  shot rooms-4-after-room-change 2
  # F1: the user guide at the page of the window in front.
  xdotool key --clearmodifiers F1
  shot rooms-5-help 2
  xdotool key --clearmodifiers Escape; sleep 1
  kill "$pid" 2>/dev/null || true
'
echo "screenshots in $out"
