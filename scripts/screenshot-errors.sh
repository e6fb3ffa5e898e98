#!/usr/bin/env bash
# Takes the README's two screenshots of errors told where they happened, under an Xvfb display
# of their own: examples/error.zib run until it divides by zero, with the explanation below the
# PC output and the grid following the failing instruction (docs/error-explained.png), and the
# editor after an assembly of examples/hello.zib with a stray comma, its line selected
# (docs/assembly-error-line.png).
#   scripts/screenshot-errors.sh [error-explained.png] [assembly-error-line.png]
. "$(dirname "$0")/screenshot-common.sh"
explained=${1:-$here/docs/error-explained.png}
assembly=${2:-$here/docs/assembly-error-line.png}

cp "$here/examples/error.zib" "$scratch/"
start_simulator "$scratch/error.zib"
press 640 315   # Assemble
press 640 205   # PC: the grid follows the program counter, and then the failing instruction
set_delay 0
press 640 55    # Execute: the program divides by zero at once
xdotool mousemove --window "$id" 700 600  # away, so that no tooltip is up
sleep 1
import -window "$id" "$explained"
kill "$pid"
echo "Saved $explained"

# "add B, #1": a comma where none belongs.
sed 's/^\(        add B\) #1/\1, #1/' "$here/examples/hello.zib" > "$scratch/hello.zib"
grep -q 'add B, #1' "$scratch/hello.zib" || { echo "No line to put the comma in." >&2; exit 1; }
start_simulator "$scratch/hello.zib"
press 640 315   # Assemble: an alert tells the error
xdotool mousemove --window "$id" 700 600  # away, so that no tooltip is up
sleep 1
# Each alert is a shown window with no title; Return presses its Close. An alert goes at the
# key's press, so sending the release fails. Once the last is answered, the editor comes up.
editor=""
for _ in $(seq 50); do
  editor=$(xdotool search --onlyvisible --name 'hello\.zib' 2>/dev/null | head -n 1) || true
  [ -n "$editor" ] && break
  for w in $(xdotool search --onlyvisible --class FLTK 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] &&
      { xdotool key --window "$w" Return 2>/dev/null || true; }
  done
  sleep 0.5
done
[ -n "$editor" ] || { echo "The editor did not come up." >&2; exit 1; }
sleep 1
import -window "$editor" "$assembly"
kill "$pid"
echo "Saved $assembly"
