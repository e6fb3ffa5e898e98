#!/usr/bin/env bash
# Rewrites the expected runner output of every example program, on purpose: after a change that
# alters what zibrun prints. Check the differences by hand (git diff examples/expected) before
# committing them: the tests compare against these files.
#   scripts/regenerate-golden.sh [path/to/zibrun]
# For each examples/NAME.zib it writes examples/expected/NAME.out (the text report) and NAME.json
# (the JSON report), and for the short examples named below NAME.trace (the --trace lines).
# Without a path it builds zibrun in build/ first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

zibrun=${1:-}
if [ -z "$zibrun" ]; then
  cmake -S "$here" -B "$here/build" -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
  cmake --build "$here/build" --target zibrun -j "$(nproc)"
  zibrun="$here/build/zibrun"
fi
zibrun=$(cd "$(dirname "$zibrun")" && pwd)/$(basename "$zibrun")

traced=(hello count)

cd "$here/examples"
mkdir -p expected
for source in *.zib; do
  name=${source%.zib}
  status=0
  "$zibrun" "$source" > "expected/$name.out" 2> "expected/$name.err" || status=$?
  "$zibrun" --json "$source" > "expected/$name.json" 2>> "expected/$name.err" || true
  if [ -s "expected/$name.err" ]; then
    echo "$source: zibrun wrote to standard error:" >&2
    cat "expected/$name.err" >&2
    exit 1
  fi
  rm -f "expected/$name.err"
  if command -v python3 > /dev/null; then
    python3 -m json.tool "expected/$name.json" > /dev/null
  fi
  for t in "${traced[@]}"; do
    if [ "$t" = "$name" ]; then
      "$zibrun" --json --trace "$source" 2> "expected/$name.trace" > /dev/null || true
    fi
  done
  echo "$source: exit status $status, $(tail -n 1 "expected/$name.out")"
done
