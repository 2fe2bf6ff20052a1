# The start every screenshot script shares, sourced first:
#     source "$(dirname "$0")/screenshot_session.sh" "${1:-}"
# It moves to the repository's root and sets up the output folder (the argument, else
# build/screenshots; $out, and $QARVO_SHOT_OUT as a full path) and a fresh program folder ($folder,
# $QARVO_SHOT_FOLDER). `on_virtual_screen '<steps>'` then runs the steps on a virtual 1366×768
# screen, where they have:
#   shot NAME SECONDS   waits, then saves the whole screen as NAME.png
#   start_desk ARGS     starts the desk program on the program folder ($pid)
#   sign_in             logs in as the demo's Admin (no password) in the login window in front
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
  start_desk() { build/bin/Qarvo --folder "$QARVO_SHOT_FOLDER" "$@" & pid=$!; }
  sign_in() { xdotool key --clearmodifiers Return; sleep 0.5; xdotool key --clearmodifiers Return; }
  '"$1"
}

cd "$(dirname "${BASH_SOURCE[0]}")/.."
screenshot_session "${1:-}"
