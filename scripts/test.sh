#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs
# every test through CTest, then the Windows half: the core tests under Wine, and the whole
# program built with the prebuilt static Qt for MinGW and driven under Wine (tests/wine/),
# where that Qt is there (../shared/qt-mingw or $QUILLRUN_QT_MINGW). Both halves run even
# when the first fails; both summaries are printed at the end, and the exit status is
# non-zero when either half failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_TEST_PACKAGES[@]}" "${QUILLRUN_WINDOWS_PACKAGES[@]}"
results="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-test.XXXXXX")"
native_status=0
windows_status=0
summary() {
  echo
  echo "== Native tests (CTest): $([ "$native_status" -eq 0 ] && echo passed || echo FAILED)"
  grep -E 'tests passed|^[[:space:]]+[0-9]+ - |Errors while running' "$results/native.log" 2>/dev/null || true
  echo "== Windows tests (Wine): $([ "$windows_status" -eq 0 ] && echo passed || echo FAILED)"
  grep -E '^\[  (PASSED|FAILED)  \]|Windows core tests under Wine|Windows program under Wine|^windows:|^wine (gui|installer): FAIL' \
    "$results/windows.log" 2>/dev/null || true
}

build="$root/build/test"
# A failed test runs once more (--repeat until-pass:2): the tests that start their own Xvfb
# in parallel now and then lose their display to another server starting at the same moment.
# The first failure stays in the log above the summary.
{
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLRUN_SANITIZE=ON &&
    cmake --build "$build" &&
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 --repeat until-pass:2
} 2>&1 | tee "$results/native.log" || native_status=1

# Windows: the core and its tests cross-built with MinGW-w64. The 64-bit tests run under Wine
# in a fresh prefix; the 32-bit build is compiled only (32-bit programs cannot run here).
windows_half() {
for arch in x86_64 i686; do
  cmake -S "$root" -B "$root/build/test-win-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" -DQUILLRUN_CORE_ONLY=ON || return 1
  cmake --build "$root/build/test-win-$arch" --target quillrun_core_tests quillrun_win_engine ||
    { echo "windows: $arch build failed"; return 1; }
done
wine64=""
for f in $(dpkg -L wine64); do # Debian keeps the loader off PATH
  if [ -z "$wine64" ] && [ "${f##*/}" = wine64 ] && [ -f "$f" ] && [ -x "$f" ]; then wine64="$f"; fi
done
[ -n "$wine64" ] || { echo "windows: wine64 loader not found"; return 1; }
wineserver="$(dirname "$wine64")/wineserver"
# No Mono or Gecko installer (it would wait for a click on a display), no window at all.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-wine.XXXXXX")"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wine_start=$SECONDS
if ! "$wine64" wineboot --init >"$WINEPREFIX.log" 2>&1; then
  cat "$WINEPREFIX.log"
  echo "windows: the Wine prefix could not be made"
  return 1
fi
rm -f "$WINEPREFIX.log"
prefix_seconds=$((SECONDS - wine_start))
local status=0
"$wine64" "$root/build/test-win-x86_64/tests/quillrun_core_tests.exe" --gtest_brief=1 || status=$?
echo "Windows core tests under Wine: $((SECONDS - wine_start)) s, of which $prefix_seconds s for the prefix"
windows_program || status=1
return "$status"
}
# The program for 64-bit Windows with the prebuilt Qt, started under Wine and driven with
# xdotool on an Xvfb of its own (in the prefix the core tests used).
windows_program() {
  source "$root/scripts/windows-gui.sh"
  local archive build="$root/build/test-win-gui" start=$SECONDS built status=0
  if ! archive="$(quillrun_qt_mingw_archive)"; then
    echo "windows: the program's GUI part is skipped: no prebuilt Qt at ${QUILLRUN_QT_MINGW:-$root/../shared/qt-mingw} (set QUILLRUN_QT_MINGW)"
    return 0
  fi
  quillrun_build_windows_gui "$archive" "$build" Release || { echo "windows: the program's build failed"; return 1; }
  built=$((SECONDS - start))
  bash "$root/tests/wine/gui-checks.sh" "$build/win-gui/app/Quillrun.exe" \
    "$root/build/test-win-x86_64/tests/win_engine.exe" "$wine64" "$build/shots" || status=1
  # The zip and the installer as scripts/package.sh --windows makes them (the installer with
  # the quicker compressor), installed and uninstalled in the same prefix.
  if quillrun_windows_package "$build/win-gui" "$build/dist" zlib; then
    bash "$root/tests/wine/installer-checks.sh" "$(ls "$build/dist/"*-setup.exe)" "$wine64" || status=1
  else
    echo "windows: the zip or the installer could not be made"
    status=1
  fi
  echo "Windows program under Wine: built in $built s, packed and checked in" \
    "$((SECONDS - start - built)) s; Quillrun.exe $(stat -c %s "$build/win-gui/app/Quillrun.exe") bytes," \
    "$(stat -c %s "$build/dist/"*"/Quillrun.exe") stripped"
  return "$status"
}
# Runs in the pipeline's subshell: its trap clears the Wine prefix when the half ends.
windows_half 2>&1 | tee "$results/windows.log" || windows_status=1

summary
rm -rf "$results"
[ "$native_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
