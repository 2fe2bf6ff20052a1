# The start every screenshot script shares: the output folder (the script's first argument, else
# build/screenshots), a fresh program folder, and a virtual 1366×768 screen on which the script's
# steps run, with `shot NAME SECONDS` (waits, then saves the whole screen as NAME.png).
# Sourced from the repository's root:  screenshot_session "${1:-}"; on_virtual_screen '<steps>'
screenshot_session() {
  out=${1:-build/screenshots}
  [ -n "$out" ] || out=build/screenshots
  mkdir -p "$out"
  folder=$(mktemp -d /tmp/qarvo-shot.XXXXXX)
  export QARVO_SHOT_OUT=$(realpath "$out") QARVO_SHOT_FOLDER=$folder
}

on_virtual_screen() {
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  set -eu
  shot() { sleep "$2"; import -window root "$QARVO_SHOT_OUT/$1.png"; }
  '"$1"
}
