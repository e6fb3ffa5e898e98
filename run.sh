#!/usr/bin/env bash
# Builds the simulator and starts it, optionally with a source file:  ./run.sh [program.zib]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$here/build" --target zib-cpu zibrun -j "$(nproc)"
exec "$here/build/zib-cpu" "$@"
