#!/usr/bin/env bash
# Installs what is missing, builds a Release build and makes the Debian package with CPack;
# prints the package's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_PACKAGE_PACKAGES[@]}"
build="$root/build/package"
rm -rf "$build/deb"
{
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF
  cmake --build "$build"
  cpack -G DEB -B "$build/deb" --config "$build/CPackConfig.cmake"
} >&2
ls "$build/deb/quillrun_"*"_$(dpkg --print-architecture).deb"
