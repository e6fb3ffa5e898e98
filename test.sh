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
# -displayfd lets each server take the first free display number itself and say it once it is
# ready, so two lanes (or another server on the machine) never race for one number. -noreset keeps
# the server up between tests: by default it resets when its last client leaves, and a program
# started by the next test in that moment cannot open the display.
lanes=$(nproc)
ctest_args=(--test-dir "$build" --output-on-failure)
if [ -n "${DISPLAY:-}" ]; then
  ctest "${ctest_args[@]}"
  exit
fi
servers=()
stop_servers() {
  for server in "${servers[@]}"; do kill "$server" 2> /dev/null || true; done
  wait "${servers[@]}" 2> /dev/null || true
}
trap stop_servers EXIT
pids=()
for lane in $(seq "$lanes"); do
  display_file="$build/lane-$lane.display"
  : > "$display_file"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -noreset -nolisten tcp \
    3> "$display_file" 2> "$build/lane-$lane.xvfb.log" &
  servers+=($!)
  for _ in $(seq 600); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    echo "The display server of test lane $lane did not start:"
    cat "$build/lane-$lane.xvfb.log"
    exit 1
  fi
  DISPLAY=":$(cat "$display_file")" ctest "${ctest_args[@]}" -I "$lane,,$lanes" \
    > "$build/lane-$lane.log" 2>&1 &
  pids+=($!)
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
  for lane in $(seq "$lanes"); do
    if ! grep -q 'tests passed' "$build/lane-$lane.log"; then
      echo "Lane $lane ended without its summary; its last lines:"
      tail -n 20 "$build/lane-$lane.log"
    fi
  done
fi
exit $status
