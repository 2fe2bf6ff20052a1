#!/usr/bin/env bash
# Screenshots of the maintenance windows on the demo shop under a virtual X display: the
# initialisation window with one group ticked, and the page "系统数据维护" of the parameter window,
# both opened from the main window's menu "系统设置" (the page through the settings hub). Update's progress window comes from
# tools/screenshots.sh. Needs xvfb, xdotool and imagemagick. Usage: tools/maintenance_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  menu() {  # item |1| of the menu "系统设置"
    xdotool mousemove ${QARVO_SYSTEM_MENU_X:-182} 11 click 1; sleep 0.8
    for _ in $(seq "$1"); do xdotool key --clearmodifiers Down; sleep 0.2; done
    xdotool key --clearmodifiers Return
  }
  start_desk --demo
  sleep 3
  sign_in
  sleep 5
  menu 4; sleep 2
  xdotool mousemove 437 139 click 1  # the group box "营业情况" ticks its members
  shot maintenance-1-initialisation 0.8
  xdotool key --clearmodifiers Escape; sleep 1
  menu 3; sleep 2
  xdotool key --clearmodifiers b; sleep 2  # the settings hub'"'"'s "系统维护[B]"
  xdotool key --clearmodifiers ctrl+Tab
  shot maintenance-2-data-page 1.5
  xdotool key --clearmodifiers Escape; sleep 1
  kill "$pid" 2>/dev/null || true
'
echo "screenshots in $out"
