#!/usr/bin/env bash
# Renders the application icon's PNG sizes from zib-cpu.svg (needs rsvg-convert, Debian's
# librsvg2-bin). The PNGs are checked in; run this again after changing the SVG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 48 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$here/zib-cpu-$size.png" "$here/zib-cpu.svg"
done
