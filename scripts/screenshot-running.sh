#!/usr/bin/env bash
# Takes the README's screenshot of a program running: under its own Xvfb display the simulator
# assembles a program that writes text all over the video screen, runs it with the memory grid
# following the last memory access, and the window is saved while the data-flow arrow shows the
# last instruction's data flow.
#   scripts/screenshot-running.sh [output.png]
. "$(dirname "$0")/screenshot-common.sh"
output=${1:-$here/docs/main-window-running.png}

program=$scratch/screen.zib
cat > "$program" <<'ZIB'
; Writes a message all over the video screen, then keeps rewriting the bottom row.
:message
.The Zib CPU at work: every byte stored at 0 to 1999 is a character on the screen.
        load A #0           ; the screen cell
        load D #:message    ; the next character of the message
:fill
        bload C (D)
        cmp C #0
        ifne :put
        load D #:message    ; at the message's end, start it again
        bload C (D)
:put
        bstore C (A)
        add D #1
        add A #1
        cmp A #1920
        iflt :fill
:again
        load A #1920        ; the bottom row, over and over
:row
        bload C (D)
        cmp C #0
        ifne :show
        load D #:message
        bload C (D)
:show
        bstore C (A)
        add D #1
        add A #1
        cmp A #2000
        iflt :row
        jmp :again
        end
ZIB

start_simulator "$program"
press 640 315   # Assemble
press 640 225   # MEM: the grid follows the last memory access
set_delay 0
press 640 55    # Execute: the screen fills at full speed
sleep 2
set_delay 25    # then one instruction every 25 ms, each with its arrow
# Saved once the arrow is drawn: a jump moves no data and shows none.
for _ in $(seq 30); do
  sleep 0.2
  import -window "$id" "$output"
  # Read whole before the search: grep -q would cut the pipe short and fail it.
  pixels=$(convert "$output" -crop 5x660+190+30 txt:-)
  grep -qiE '#(FF0000|0000FF|00FF00)' <<< "$pixels" && break
done
kill "$pid"
echo "Saved $output"
