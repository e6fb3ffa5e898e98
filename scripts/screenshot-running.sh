#!/usr/bin/env bash
# Takes the README's screenshot of a program running: under its own Xvfb display the simulator
# assembles a program that writes text all over the video screen, runs it with the memory grid
# following the last memory access, and the window is saved while the data-flow arrow shows the
# last instruction's data flow.
#   scripts/screenshot-running.sh [output.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$here/docs/main-window-running.png}

for p in xvfb xauth imagemagick x11-utils xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$here/build" --target zib-cpu -j "$(nproc)"

program=$(mktemp --suffix=.zib)
trap 'rm -f "$program"' EXIT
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

shoot() {
  "$1/build/zib-cpu" "$2" &
  pid=$!
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Zib CPU"/ {print $1; exit}')
    [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 1
  press() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.3; }
  set_delay() {
    xdotool mousemove --window "$id" 717 55 click 1
    xdotool key ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key Tab
    sleep 0.3
  }
  press 640 315   # Assemble
  press 640 225   # MEM: the grid follows the last memory access
  set_delay 0
  press 640 55    # Execute: the screen fills at full speed
  sleep 2
  set_delay 25    # then one instruction every 25 ms, each with its arrow
  # Saved once the arrow is drawn: a jump moves no data and shows none.
  for _ in $(seq 30); do
    sleep 0.2
    import -window "$id" "$3"
    convert "$3" -crop 5x660+190+30 txt:- | grep -qiE '#(FF0000|0000FF|00FF00)' && break
  done
  kill "$pid"
}
# The function goes along as text: xvfb-run is a POSIX shell script and may drop exported
# bash functions from the environment.
xvfb-run -a -s "-screen 0 1600x1000x24" \
  bash -c "$(declare -f shoot)"'; shoot "$0" "$1" "$2"' "$here" "$program" "$output"
echo "Saved $output"
