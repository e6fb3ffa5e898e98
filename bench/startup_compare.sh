#!/usr/bin/env bash
# The CPU time zibrun takes to start, run and report a trivial program, side by side with the
# command-line runner of a MIPS teaching simulator (Debian's package spim, used here only as a
# timing peer) on an equivalent program, and zibgrade grading that program against a one-case
# suite. Each command runs RUNS times, the three taking turns so that a change in the machine's
# load falls on all of them alike. The figure is the median of the user plus system CPU time of
# each run's own process (its resource usage, read when it is waited for), in milliseconds, with
# the quartiles beside it; the program that starts the commands is not counted.
#   bench/startup_compare.sh [ZIBRUN] [RUNS] [ZIBGRADE]
# ZIBRUN defaults to build-tests/zibrun, RUNS to 500; ZIBGRADE defaults to the one beside ZIBRUN.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
zibrun=${1:-$here/build-tests/zibrun}
runs=${2:-500}
zibgrade=${3:-$(dirname "$zibrun")/zibgrade}
if ! command -v spim > /dev/null; then
  echo "the comparison needs Debian's spim: apt-get install spim" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'load A #1\nend\n' > "$work/tiny.zib"
printf 'main:\n\tli $t0, 1\n\tjr $ra\n' > "$work/tiny.s"
cat > "$work/tiny.json" << 'SUITE'
{"cases": [{"name": "one", "expect": {"registers": {"A": 1}}}]}
SUITE

# Each command is its name for the table, its words, and "--".
commands=("spim -quiet -file tiny.s" spim -quiet -file "$work/tiny.s" --
          "zibrun tiny.zib" "$zibrun" "$work/tiny.zib" --)
if [ -x "$zibgrade" ]; then
  commands+=("zibgrade tiny.json tiny.zib" "$zibgrade" "$work/tiny.json" "$work/tiny.zib" --)
fi
python3 - "$runs" "${commands[@]}" << 'MEASURE'
import os
import statistics
import sys

runs = int(sys.argv[1])
commands, words = [], []
for word in sys.argv[2:]:
    if word == "--":
        commands.append((words[0], words[1:]))
        words = []
    else:
        words.append(word)
times = {name: [] for name, _ in commands}
null = os.open(os.devnull, os.O_WRONLY)
for _ in range(runs):
    for name, argv in commands:
        # posix_spawn shares this process's memory until the exec rather than copying it, so
        # the child's time is the command's own.
        pid = os.posix_spawnp(argv[0], argv, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        times[name].append((usage.ru_utime + usage.ru_stime) * 1000)
peer = statistics.median(times[commands[0][0]])
for name, _ in commands:
    first, median, third = statistics.quantiles(times[name], n=4)
    line = "%-30s %6.2f ms  (quartiles %.2f to %.2f)" % (name, median, first, third)
    if name != commands[0][0]:
        line += "  %.2f of spim" % (median / peer)
    print(line)
MEASURE
echo "runs: $runs of each; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
