#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs
# every test through CTest. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_TEST_PACKAGES[@]}" "${QUILLRUN_WINDOWS_PACKAGES[@]}"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLRUN_SANITIZE=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300

# Windows: the core and its tests cross-built with MinGW-w64. The 64-bit tests run under Wine
# in a fresh prefix; the 32-bit build is compiled only (32-bit programs cannot run here).
for arch in x86_64 i686; do
  cmake -S "$root" -B "$root/build/test-win-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" -DQUILLRUN_CORE_ONLY=ON
  cmake --build "$root/build/test-win-$arch" --target quillrun_core_tests
done
wine64=""
for f in $(dpkg -L wine64); do # Debian keeps the loader off PATH
  if [ -z "$wine64" ] && [ "${f##*/}" = wine64 ] && [ -f "$f" ] && [ -x "$f" ]; then wine64="$f"; fi
done
[ -n "$wine64" ] || { echo "wine64 loader not found" >&2; exit 1; }
wineserver="$(dirname "$wine64")/wineserver"
# No Mono or Gecko installer (it would wait for a click on a display), no window at all.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-wine.XXXXXX")"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wine_start=$SECONDS
if ! "$wine64" wineboot --init >"$WINEPREFIX.log" 2>&1; then
  cat "$WINEPREFIX.log"
  exit 1
fi
rm -f "$WINEPREFIX.log"
prefix_seconds=$((SECONDS - wine_start))
"$wine64" "$root/build/test-win-x86_64/tests/quillrun_core_tests.exe" --gtest_brief=1
echo "Windows core tests under Wine: $((SECONDS - wine_start)) s, of which $prefix_seconds s for the prefix"
