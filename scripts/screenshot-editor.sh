#!/usr/bin/env bash
# Takes the README's screenshot of the source editor with a coloured program: starts the
# simulator under its own Xvfb display with an example, opens the editor, types a misspelt
# mnemonic and a lower-case register so that the warning colour shows, and saves the editor
# window as docs/editor-colours.png.
#   scripts/screenshot-editor.sh [program.zib] [output.png]
. "$(dirname "$0")/screenshot-common.sh"
program=${1:-$here/examples/hello.zib}
output=${2:-$here/docs/editor-colours.png}

cp "$program" "$scratch/"
name=$(basename "$program")
start_simulator "$scratch/$name"
# "Edit" in the main window.
xdotool mousemove --window "$id" 640 275 click 1
editor=$(window_named "$name")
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
