#!/usr/bin/env bash
# Builds one fuzz target with clang in build-fuzz/ and runs it for a bounded time.
#   fuzz/run.sh TARGET [SECONDS] [more libFuzzer flags]
# TARGET is assembler, machine, runner, journal, decoded_step or grader; 60 seconds by default.
# The seeds in fuzz/corpus/TARGET/ stay as they are; new inputs worth keeping collect in
# fuzz/corpus-run/TARGET/, and an input that breaks a promise is saved in
# build-fuzz/artifacts/TARGET/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  assembler | machine | runner | journal | decoded_step | grader) target=$1 ;;
  *)
    echo "usage: fuzz/run.sh assembler|machine|runner|journal|decoded_step|grader [seconds]" \
         "[libFuzzer flags]" >&2
    exit 2
    ;;
esac
shift
seconds=${1:-60}
if [ $# -gt 0 ]; then shift; fi
build="$here/build-fuzz"

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZIB_BUILD_FUZZERS=ON \
      -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target "${target}_fuzzer" -j "${ZIB_FUZZ_JOBS:-2}"

fuzzer="$build/fuzz/${target}_fuzzer"
run="$here/fuzz/corpus-run/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$run" "$artifacts"
seeds=("$here/fuzz/corpus/$target")
# The decoded step reads the machine target's inputs.
if [ "$target" = decoded_step ]; then seeds=("$here/fuzz/corpus/machine"); fi
flags=()
case $target in
  assembler)
    "$fuzzer" --dictionary > "$build/zib.dict"
    flags+=(-dict="$build/zib.dict")
    ;;
  runner)
    # Program files are Zib source too. The target leaves inputs over 4,096 bytes alone (what it
    # checks is reached by short texts; the assembler target takes the long ones), so libFuzzer
    # makes none: the assembler's longest seed would otherwise set the bound.
    seeds+=("$here/fuzz/corpus/assembler")
    flags+=(-max_len=4096)
    ;;
esac
"$fuzzer" -max_total_time="$seconds" "${flags[@]}" -artifact_prefix="$artifacts/" \
          -print_final_stats=1 "$@" "$run" "${seeds[@]}"
