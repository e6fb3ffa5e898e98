#!/usr/bin/env bash
# Fails when the machine core or zibrun depends on the toolkit or X11: a toolkit or X11 header
# included in src/machine or src/assembler, a toolkit or Xlib symbol the core library needs, or
# such a library among zibrun's.
#   check-core-links.sh LIBZIB_CORE ZIBRUN SRC_DIR
set -euo pipefail
core=$1
zibrun=$2
src=$3
status=0
if grep -rEn '#[[:space:]]*include[[:space:]]*[<"](FL|X11)/' "$src/machine" "$src/assembler" \
  "$src/display"; then
  echo "the core or what the windows show includes a toolkit or X11 header" >&2
  status=1
fi
if nm -u -C "$core" | grep -E '\b(Fl_|fl_|Fl::|X[A-Z][a-zA-Z]+$)'; then
  echo "$core needs toolkit or X11 symbols" >&2
  status=1
fi
if ldd "$zibrun" | grep -iE 'fltk|libX'; then
  echo "$zibrun links the toolkit or X11" >&2
  status=1
fi
exit $status
