#!/usr/bin/env bash
# Takes the README's screenshot of the main window: starts the simulator under its own Xvfb
# display, waits for the window and saves it as docs/main-window.png.
#   scripts/screenshot.sh [program.zib] [output.png]
. "$(dirname "$0")/screenshot-common.sh"
program=${1:-}
output=${2:-$here/docs/main-window.png}

start_simulator ${program:+"$program"}
import -window "$id" "$output"
kill "$pid"
echo "Saved $output"
