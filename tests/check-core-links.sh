#!/usr/bin/env bash
# Fails when a layer reaches upward or the machine core or zibrun depends on the toolkit or X11: a
# header of a higher layer included, a toolkit or X11 header included in src/machine, src/assembler
# or src/display, a toolkit or Xlib symbol the core library needs, or such a library among zibrun's.
#   check-core-links.sh LIBZIB_CORE ZIBRUN SRC_DIR
set -euo pipefail
core=$1
zibrun=$2
src=$3
status=0

# The layers, each with the layers its files may include: only its own and those below it.
declare -A below=(
  [machine]="machine"
  [assembler]="machine assembler"
  [display]="machine assembler display"
  [runner]="machine assembler runner"
  [grading]="machine assembler runner grading"
  [ui]="machine assembler display runner ui"
  [main]="machine assembler display runner grading ui main"
)
for layer in "${!below[@]}"; do
  allowed=$(echo "${below[$layer]}" | tr ' ' '|')
  if grep -rEn '#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$src/$layer" \
    | grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/"; then
    echo "src/$layer includes a header of a layer above it" >&2
    status=1
  fi
done
if grep -rEn '#[[:space:]]*include[[:space:]]*[<"](FL|X11)/' "$src/machine" "$src/assembler" \
  "$src/display"; then
  echo "the core or what the windows show includes a toolkit or X11 header" >&2
  status=1
fi
if nm -u -C "$core" | grep -E '\b(Fl_|fl_|Fl::|X[A-Z][a-zA-Z]+$)'; then
  echo "$core needs toolkit or X11 symbols" >&2
  status=1
fi
# A dynamic zibrun names its libraries; a static one holds their code, so its symbols are looked at.
if ldd "$zibrun" | grep -iE 'fltk|libX' || nm -C "$zibrun" 2> /dev/null \
  | grep -E ' [TtDdBbRr] (Fl_|fl_|Fl::|X[A-Z][a-zA-Z]+$)'; then
  echo "$zibrun links the toolkit or X11" >&2
  status=1
fi
exit $status
