#!/usr/bin/env bash
# Builds the assembler's fuzz target with clang in build-fuzz/ and runs it for a bounded time.
#   fuzz/run.sh [seconds] [more libFuzzer flags]      60 seconds by default
# The seeds in fuzz/corpus/ stay as they are; new inputs worth keeping collect in
# fuzz/corpus-run/, and an input that breaks the assembler is saved in build-fuzz/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [ $# -gt 0 ]; then shift; fi
build="$here/build-fuzz"

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZIB_BUILD_FUZZERS=ON \
      -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target assembler_fuzzer -j "$(nproc)"

fuzzer="$build/fuzz/assembler_fuzzer"
mkdir -p "$here/fuzz/corpus-run" "$build/artifacts"
"$fuzzer" --dictionary > "$build/zib.dict"
"$fuzzer" -max_total_time="$seconds" -dict="$build/zib.dict" -artifact_prefix="$build/artifacts/" \
          -print_final_stats=1 "$@" "$here/fuzz/corpus-run" "$here/fuzz/corpus"
