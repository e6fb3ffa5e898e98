#!/usr/bin/env bash
# Installs the Debian packages the simulator needs, only those that are missing.
#   scripts/install-deps.sh run    what building and starting the simulator needs
#   scripts/install-deps.sh test   that, plus the test, benchmark and fuzzing tools
#   scripts/install-deps.sh shots  that of run, plus the X tools the screenshot scripts drive
set -euo pipefail

packages=(cmake make g++ libfltk1.3-dev)
if [ "${1:-run}" = test ]; then
  packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth clang libclang-rt-dev
             desktop-file-utils dpkg-dev file xdotool x11-utils shared-mime-info man-db)
elif [ "${1:-run}" = shots ]; then
  packages+=(xvfb xauth imagemagick x11-utils xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
