#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs
# every test through CTest, then the Windows core tests under Wine. Both halves run even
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
  echo "== Windows core tests (Wine): $([ "$windows_status" -eq 0 ] && echo passed || echo FAILED)"
  grep -E '^\[  (PASSED|FAILED)  \]|Windows core tests under Wine|^windows:' "$results/windows.log" 2>/dev/null || true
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
  cmake --build "$root/build/test-win-$arch" --target quillrun_core_tests || { echo "windows: $arch build failed"; return 1; }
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
return "$status"
}
# Runs in the pipeline's subshell: its trap clears the Wine prefix when the half ends.
windows_half 2>&1 | tee "$results/windows.log" || windows_status=1

summary
rm -rf "$results"
[ "$native_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
