#!/usr/bin/env bash
# The CPU time zibrun takes to start, run and report a trivial program, side by side with the
# command-line runner of a MIPS teaching simulator (Debian's package spim, used here only as a
# timing peer) on an equivalent program. Each command runs RUNS times in a row; the figure is
# user plus system CPU time per run, in milliseconds.
#   bench/startup_compare.sh [ZIBRUN] [RUNS] [ZIBGRADE]
# ZIBRUN defaults to build-tests/zibrun, RUNS to 200; ZIBGRADE (default: beside ZIBRUN) grades
# the same program against a one-case suite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
zibrun=${1:-$here/build-tests/zibrun}
runs=${2:-200}
zibgrade=${3:-$(dirname "$zibrun")/zibgrade}
if ! command -v spim > /dev/null; then
  echo "the comparison needs Debian's spim: apt-get install spim" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'load A #1\nend\n' > "$work/tiny.zib"
printf 'main:\n\tli $t0, 1\n\tjr $ra\n' > "$work/tiny.s"
cat > "$work/tiny.json" << 'EOF'
{"cases": [{"name": "one", "expect": {"registers": {"A": 1}}}]}
EOF

# CPU milliseconds per run of the command, its output thrown away.
cpu_ms() {
  local TIMEFORMAT='%U %S'
  local times
  times=$({ time for ((i = 0; i < runs; i++)); do "$@" > /dev/null 2>&1 || true; done; } 2>&1)
  awk -v runs="$runs" '{ printf "%.2f", ($1 + $2) * 1000 / runs }' <<< "$times"
}

spim_ms=$(cpu_ms spim -quiet -file "$work/tiny.s")
zibrun_ms=$(cpu_ms "$zibrun" "$work/tiny.zib")
printf '%-44s %8s ms\n' "spim -quiet -file tiny.s" "$spim_ms"
printf '%-44s %8s ms  (%s of spim)\n' "zibrun tiny.zib" "$zibrun_ms" \
  "$(awk -v a="$zibrun_ms" -v b="$spim_ms" 'BEGIN { printf "%.2f", a / b }')"
if [ -x "$zibgrade" ]; then
  zibgrade_ms=$(cpu_ms "$zibgrade" "$work/tiny.json" "$work/tiny.zib")
  printf '%-44s %8s ms  (%s of spim)\n' "zibgrade tiny.json tiny.zib" "$zibgrade_ms" \
    "$(awk -v a="$zibgrade_ms" -v b="$spim_ms" 'BEGIN { printf "%.2f", a / b }')"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
