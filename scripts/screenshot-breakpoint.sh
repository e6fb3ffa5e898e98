#!/usr/bin/env bash
# Takes the README's screenshot of a breakpoint stop: under its own Xvfb display the simulator
# runs examples/sort.zib to the start of its third pass with a breakpoint, moves the breakpoint
# to the swap in the inner loop, runs on to it, steps through the swap and goes one instruction
# back, with the memory grid following the program counter. The window is saved as
# docs/breakpoint-stop.png.
#   scripts/screenshot-breakpoint.sh [output.png]
. "$(dirname "$0")/screenshot-common.sh"
output=${1:-$here/docs/breakpoint-stop.png}

cp "$here/examples/sort.zib" "$scratch/"
start_simulator "$scratch/sort.zib"

# The listing's rows, from 1, lie 20 pixels apart from y = 395; a notch of the mouse wheel
# scrolls it by 16. Scrolled down by 52 notches, rows 42 to 55 are in view.
readonly notches=52
click_row() {
  xdotool mousemove --window "$id" 700 600  # away, so that no tooltip lies under the pointer
  xdotool mousemove --window "$id" 1000 540 click --repeat 80 --delay 5 4
  xdotool click --repeat "$notches" --delay 5 5
  xdotool mousemove --window "$id" 900 $((395 + 20 * ($1 - 1) - 16 * notches + 10)) click 1
  xdotool mousemove --window "$id" 700 600
  sleep 0.3
}
# Buttons of the main window.
execute() { press 640 55; sleep 1; }
resume() { press 640 95; sleep 1; }
step() { press 640 115; }
back() { press 640 345; }

press 640 315          # Assemble
set_delay 0
click_row 43           # "load H #0": a pass begins
execute                # the first pass
resume                 # the second
resume                 # the third
click_row 43           # off again
click_row 53           # "store F (C)": the swap
resume                 # the third pass's first swap
press 640 205          # PC: the grid follows the program counter
step                   # store F (C)
step                   # store E (D)
back                   # the second store undone
import -window "$id" "$output"
kill "$pid"
echo "Saved $output"
