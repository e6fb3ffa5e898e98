#!/usr/bin/env bash
# Takes the README's screenshot of the source editor with a coloured program: starts the
# simulator under its own Xvfb display with an example, opens the editor, types a misspelt
# mnemonic and a lower-case register so that the warning colour shows, and saves the editor
# window as docs/editor-colours.png.
#   scripts/screenshot-editor.sh [program.zib] [output.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/examples/hello.zib}
output=${2:-$here/docs/editor-colours.png}

for p in xvfb xauth imagemagick x11-utils xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$here/build" --target zib-cpu -j "$(nproc)"

# A display and a home of our own: the shot never depends on what else is on screen, and the
# file opened never joins the user's recent files.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
xvfb_pid=$!
home=$(mktemp -d)
work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$home" "$work"' EXIT
export DISPLAY=$display HOME=$home
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done

cp "$program" "$work/"
name=$(basename "$program")
"$here/build/zib-cpu" "$work/$name" &
pid=$!
window_named() { xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\"" 'index($0, t) {print $1; exit}'; }
id=""
for _ in $(seq 100); do
  id=$(window_named "Zib CPU")
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { echo "The main window did not appear." >&2; exit 1; }
sleep 1
# "Edit" in the main window.
xdotool mousemove --window "$id" 640 275 click 1
editor=""
for _ in $(seq 50); do
  editor=$(window_named "$name")
  [ -n "$editor" ] && break
  sleep 0.1
done
[ -n "$editor" ] || { echo "The editor did not appear." >&2; exit 1; }
xdotool windowfocus "$editor" 2>/dev/null || true
sleep 0.5
xdotool key --window "$editor" ctrl+End
xdotool type --window "$editor" --delay 30 "        stor C (B)"
xdotool key --window "$editor" Return
xdotool type --window "$editor" --delay 30 "        load a #1"
sleep 0.5
import -window "$editor" "$output"
kill "$pid"
echo "Saved $output"
