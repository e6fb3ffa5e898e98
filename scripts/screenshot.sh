#!/usr/bin/env bash
# Takes the README's screenshot of the main window: starts the simulator under its own Xvfb
# display, waits for the window and saves it as docs/main-window.png.
#   scripts/screenshot.sh [program.zib] [output.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
output=${2:-$here/docs/main-window.png}

for p in xvfb xauth imagemagick x11-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$here/build" --target zib-cpu -j "$(nproc)"

# A display of our own, so the shot never depends on what else is on screen.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done

"$here/build/zib-cpu" ${program:+"$program"} &
pid=$!
id=""
for _ in $(seq 100); do
  id=$(xwininfo -root -tree 2>/dev/null | awk '/"Zib CPU"/ {print $1; exit}')
  [ -n "$id" ] && break
  sleep 0.1
done
sleep 1
import -window "$id" "$output"
kill "$pid"
echo "Saved $output"
