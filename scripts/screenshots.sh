#!/usr/bin/env bash
# Takes the screenshots under docs/ from the real windows on a virtual X display.
# Usage: scripts/screenshots.sh [SHOT...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_TEST_PACKAGES[@]}"
cmake -S "$root" -B "$root/build/shots" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/shots" --target quillrun_screenshots
xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/shots/tests/quillrun_screenshots" "$root/docs" "$@"
