#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts Quillrun.
# Usage: scripts/run.sh [SCRIPT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF
cmake --build "$root/build/release" --target quillrun
exec "$root/build/release/app/quillrun" "$@"
