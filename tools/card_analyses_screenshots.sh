#!/usr/bin/env bash
# Screenshot of the card money allocation on the demo shop under a virtual X display: the member
# window, then "充值消费分摊表" with the spending period moved back a month so the demo's three
# weeks of payments show. Needs xvfb, xdotool and imagemagick.
# Usage: tools/card_analyses_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
on_virtual_screen '
  start_desk --demo
  sleep 4
  sign_in; sleep 5
  xdotool mousemove 360 40 click 1            # 会员管理
  sleep 3
  xdotool mousemove 839 636 click 1           # 充值消费分摊表
  sleep 3
  xdotool mousemove 223 84 click 1; sleep 0.3 # the month of 消费起始
  xdotool key --clearmodifiers Down; sleep 0.3
  xdotool mousemove 275 114 click 1; sleep 0.3
  xdotool key --clearmodifiers KP_Enter       # 查找
  shot card-allocation 2
  kill "$pid" 2>/dev/null || true
'
echo "screenshots in $out"
