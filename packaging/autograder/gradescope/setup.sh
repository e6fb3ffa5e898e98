#!/usr/bin/env bash
# Gradescope runs this once, as root, when it builds the assignment's image from the autograder
# zip (unpacked in /autograder/source): it builds the simulator's grader from the source tree in
# the zip's zib-cpu folder and installs it. docs/grading.md tells how to make the zip.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")" && pwd)/zib-cpu"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  cmake make g++ libfltk1.3-dev
cmake -S "$source_dir" -B /tmp/zib-build -DCMAKE_BUILD_TYPE=Release \
  -DZIB_BUILD_TESTS=OFF -DZIB_BUILD_BENCHMARKS=OFF
cmake --build /tmp/zib-build -j"$(nproc)"
cmake --install /tmp/zib-build --prefix /usr/local
rm -rf /tmp/zib-build
