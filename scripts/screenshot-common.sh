# What the screenshot scripts share; they source it:
#   . "$(dirname "$0")/screenshot-common.sh"
# It installs what is missing, builds the simulator into build/ and gives the shot an Xvfb
# display and a home of its own, so that the picture never depends on what else is on screen
# and the files opened never join the user's recent files. Sets `here` (the source tree) and
# `scratch` (a folder removed at exit).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$here/scripts/install-deps.sh" shots
cmake -S "$here" -B "$here/build" -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$here/build" --target zib-cpu -j "$(nproc)"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
xvfb_pid=$!
scratch=$(mktemp -d)
mkdir "$scratch/home"
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
export DISPLAY=$display HOME=$scratch/home
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done

# The id of the first window with this title, or with a document's name before it ("sort.zib -
# Zib CPU"), waiting up to ten seconds for it; fails without.
window_named() {
  local id
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree 2>/dev/null |
      awk -v t="\"$1\"" -v u=" - $1\"" 'index($0, t) || index($0, u) {print $1; exit}')
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "The window \"$1\" did not appear." >&2
  return 1
}

# Starts the simulator with these arguments and sets `pid` and `id`, its main window, once
# the window has settled.
start_simulator() {
  "$here/build/zib-cpu" "$@" &
  pid=$!
  id=$(window_named "Zib CPU")
  sleep 1
}

# A click at window coordinates of the main window, then time for the window to follow.
press() {
  xdotool mousemove --window "$id" "$1" "$2" click 1
  sleep 0.3
}

# Types milliseconds into the Delay field and leaves it.
set_delay() {
  xdotool mousemove --window "$id" 717 55 click 1
  xdotool key ctrl+a
  xdotool type --delay 50 "$1"
  xdotool key Tab
  sleep 0.3
}
