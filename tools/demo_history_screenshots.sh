#!/usr/bin/env bash
# Screenshots of the demo shop's past weeks under a virtual X display: the shift history with the
# demo's daily handovers listed (its start moved a year back) and two shifts' reports shown, and
# the commission statistics over the same month ("项目提成汇总" and "员工提成汇总").
# Needs xvfb, xdotool and imagemagick. Usage: tools/demo_history_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  start_desk --demo
  sleep 3
  sign_in
  sleep 5
  # The menu "查询报表", its fifth item "交班历史查询".
  xdotool mousemove ${QARVO_MENU_X:-120} ${QARVO_MENU_Y:-12} click 1; sleep 1
  for i in 1 2 3 4 5; do xdotool key --clearmodifiers Down; sleep 0.2; done
  xdotool key --clearmodifiers Return; sleep 2
  # The start date has the focus on its year: a year back lists every shift of the demo.
  xdotool key --clearmodifiers Down
  shot demo-history-1-shifts 2
  # A click on a shift shows its handover report once the progress bar has run.
  xdotool mousemove ${QARVO_SHIFT_X:-260} ${QARVO_SHIFT_Y:-100} click 1
  shot demo-history-2-report 3
  # Further down the same report: the cards issued and the recharges of the first day.
  xdotool mousemove 860 400 click 1; sleep 0.3
  xdotool key --clearmodifiers End
  shot demo-history-3-report-cards 1
  # A busier day later on, with the diamond members discount among its concessions.
  xdotool mousemove ${QARVO_SHIFT_X:-260} ${QARVO_LATER_SHIFT_Y:-340} click 1
  shot demo-history-4-report-later 3
  xdotool key --clearmodifiers Escape; sleep 1
  # "查询报表", its second item "服务提成查询".
  xdotool mousemove ${QARVO_MENU_X:-120} ${QARVO_MENU_Y:-12} click 1; sleep 1
  for i in 1 2; do xdotool key --clearmodifiers Down; sleep 0.2; done
  xdotool key --clearmodifiers Return; sleep 2
  # "项目提成汇总": the start a year back (a click on its year, then Down), then "查找".
  xdotool mousemove ${QARVO_FROM_X:-228} ${QARVO_FROM_Y:-71} click 1; sleep 0.3
  xdotool key --clearmodifiers Down; sleep 0.3
  xdotool mousemove ${QARVO_FIND_X:-185} ${QARVO_FIND_Y:-159} click 1
  shot demo-commission-1-summary 2
  # "员工提成汇总" over the same year.
  xdotool mousemove ${QARVO_EMPLOYEES_X:-493} ${QARVO_EMPLOYEES_Y:-38} click 1; sleep 1
  xdotool mousemove ${QARVO_FROM_X:-228} ${QARVO_FROM_Y:-71} click 1; sleep 0.3
  xdotool key --clearmodifiers Down; sleep 0.3
  xdotool mousemove ${QARVO_FIND_X:-185} ${QARVO_FIND_Y:-159} click 1
  shot demo-commission-2-employees 2
  # "技师评价汇总": how guests rated the technicians over the same year.
  xdotool mousemove ${QARVO_RATINGS_X:-589} ${QARVO_RATINGS_Y:-38} click 1; sleep 1
  xdotool mousemove ${QARVO_FROM_X:-228} ${QARVO_FROM_Y:-71} click 1; sleep 0.3
  xdotool key --clearmodifiers Down; sleep 0.3
  xdotool mousemove ${QARVO_FIND_X:-185} ${QARVO_RATINGS_FIND_Y:-131} click 1
  shot demo-commission-3-ratings 2
  xdotool key --clearmodifiers Escape; sleep 0.5
  kill "$pid" 2>/dev/null || true
'
echo "screenshots in $out"
