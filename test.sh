#!/usr/bin/env bash
# Builds the simulator with its tests and runs every test, under Xvfb when no display is set.
#   ./test.sh              the ordinary build, in build-tests/
#   ./test.sh --sanitize   everything built with AddressSanitizer and UBSan, in build-sanitize/
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh" test

build="$here/build-tests"
options=()
if [ "${1:-}" = --sanitize ]; then
  build="$here/build-sanitize"
  options+=(-DZIB_SANITIZE=ON -DZIB_BUILD_BENCHMARKS=OFF)
  # Stop at the first report. The toolkit and X keep their allocations until the process ends,
  # so leak reports would only speak of them.
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

cmake -S "$here" -B "$build" "${options[@]}" > /dev/null
cmake --build "$build" -j "$(nproc)"

# The windows under test take the pointer and the keyboard focus, so tests that run at the same
# time must not share a display: without one, each lane of tests gets an Xvfb server of its own.
# -noreset keeps the server up between tests: by default it resets when its last client leaves,
# and a program started by the next test in that moment cannot open the display.
lanes=$(nproc)
ctest_args=(--test-dir "$build" --output-on-failure)
if [ -n "${DISPLAY:-}" ]; then
  ctest "${ctest_args[@]}"
  exit
fi
pids=()
for lane in $(seq "$lanes"); do
  xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" ctest "${ctest_args[@]}" -I "$lane,,$lanes" \
    > "$build/lane-$lane.log" 2>&1 &
  pids+=($!)
  sleep 2  # let this lane's server claim its display number before the next one looks
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$build/lane-$((i + 1)).log"
done
# The lanes' logs are long: the tests that did not pass are named once more at the very end, where
# a reader of the last lines (a CI summary) sees them.
if [ "$status" -ne 0 ]; then
  echo "Tests that did not pass in $(basename "$build"):"
  awk '/The following tests FAILED:/ { listing = 1; next } listing && /^\t/ { print; next } { listing = 0 }' \
    "$build"/lane-*.log
fi
exit $status
