#!/usr/bin/env bash
# Screenshots of the business summary on the demo shop under a virtual X display: the window with
# its start moved a year back (so the demo's weeks of settled bills fall inside), and the print
# preview of the summary that its "查询" opens. Needs xvfb, xdotool and imagemagick.
# Usage: tools/report_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  start_desk --demo
  sleep 3
  sign_in
  sleep 5
  # The menu "查询报表", its last item "营业综合统计".
  xdotool mousemove ${QARVO_MENU_X:-120} ${QARVO_MENU_Y:-12} click 1; sleep 1
  xdotool key --clearmodifiers Up; sleep 0.3; xdotool key --clearmodifiers Return; sleep 2
  # The start date has the focus on its year: a year back.
  xdotool key --clearmodifiers Down
  shot report-1-summary 1
  # "查询": the search runs on its worker, then the preview opens.
  xdotool mousemove ${QARVO_QUERY_X:-672} ${QARVO_QUERY_Y:-394} click 1
  shot report-2-summary-preview 6
  xdotool key --clearmodifiers Escape; sleep 0.5
  xdotool key --clearmodifiers Escape; sleep 0.5
  kill "$pid" 2>/dev/null || true
'
echo "screenshots in $out"
