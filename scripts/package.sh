#!/usr/bin/env bash
# Installs what is missing, builds a Release build and makes the Debian package with CPack;
# prints the package's path.
# With --windows: builds the program for 64-bit Windows with the prebuilt static Qt (see
# scripts/windows-gui.sh) and makes Quillrun-<version>.zip and the installer
# Quillrun-<version>-setup.exe (NSIS); prints their paths.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
if [ "${1:-}" = --windows ]; then
  quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_WINDOWS_PACKAGES[@]}"
  source "$root/scripts/windows-gui.sh"
  archive="$(quillrun_qt_mingw_archive)" ||
    { echo "No prebuilt Qt for MinGW at ${QUILLRUN_QT_MINGW:-$root/../shared/qt-mingw} (set QUILLRUN_QT_MINGW)" >&2; exit 1; }
  build="$root/build/package-win"
  quillrun_build_windows_gui "$archive" "$build" Release >&2
  quillrun_windows_package "$build/win-gui" "$build/dist" >&2
  ls "$build/dist/"*.zip "$build/dist/"*-setup.exe
  exit 0
fi
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_PACKAGE_PACKAGES[@]}"
build="$root/build/package"
rm -rf "$build/deb"
{
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF
  cmake --build "$build"
  cpack -G DEB -B "$build/deb" --config "$build/CPackConfig.cmake"
} >&2
ls "$build/deb/quillrun_"*"_$(dpkg --print-architecture).deb"
