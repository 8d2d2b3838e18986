# The Qt front for 64-bit Windows, built with the prebuilt static Qt 6 and QScintilla for
# MinGW-w64 (packed by ../shared/qt-mingw/RECIPE.sh). Sourced by test.sh and package.sh.
# QUILLRUN_QT_MINGW names the folder that holds the packed Qt when it is not ../shared/qt-mingw.

QUILLRUN_QT_MINGW_ARCHIVE_NAME=qt6-static-x86_64-w64-mingw32.tar.zst

# Prints the packed Qt's path; fails (printing nothing) when it is not there.
quillrun_qt_mingw_archive() {
  local dir="${QUILLRUN_QT_MINGW:-$root/../shared/qt-mingw}"
  [ -f "$dir/$QUILLRUN_QT_MINGW_ARCHIVE_NAME" ] || return 1
  echo "$(cd "$dir" && pwd)/$QUILLRUN_QT_MINGW_ARCHIVE_NAME"
}

# Builds the program (target quillrun) in BUILD/win-gui with the Qt unpacked into
# BUILD/qt6-static; the Qt is unpacked again only when the archive changed.
# Usage: quillrun_build_windows_gui ARCHIVE BUILD BUILD_TYPE
quillrun_build_windows_gui() {
  local archive="$1" build="$2" type="$3"
  local stamp="$build/qt6-static.unpacked"
  local want
  want="$(stat -c '%s %Y' "$archive") $archive"
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    rm -rf "$build/qt6-static" "$stamp"
    mkdir -p "$build"
    tar -C "$build" -I zstd -xf "$archive" || return 1
    echo "$want" >"$stamp"
  fi
  # The build tool that compiles the pictures into the program runs here: built natively.
  cmake -S "$root" -B "$build/host-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_TESTS=OFF >/dev/null &&
    cmake --build "$build/host-tools" --target picture_pixels || return 1
  # Qt's toolchain file adds the Qt to the search roots and chain-loads the project's own.
  cmake -S "$root" -B "$build/win-gui" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUILLRUN_TESTS=OFF \
    -DQUILLRUN_HOST_PICTURE_PIXELS="$build/host-tools/resources/picture_pixels" \
    -DCMAKE_TOOLCHAIN_FILE="$build/qt6-static/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null || return 1
  cmake --build "$build/win-gui" --target quillrun || return 1
}

# Makes OUT/Quillrun-<version>.zip (the stripped program and the notice of the libraries in
# it) and the installer OUT/Quillrun-<version>-setup.exe from the program built in WIN_GUI.
# COMPRESSOR, when given, is the installer's (NSIS) compressor instead of solid LZMA.
# Usage: quillrun_windows_package WIN_GUI OUT [COMPRESSOR]
quillrun_windows_package() {
  local gui="$1" out="$2" compressor=() version
  [ -z "${3:-}" ] || compressor=(-DCOMPRESSOR="$3")
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$gui/CMakeCache.txt")"
  rm -rf "$out"
  mkdir -p "$out"
  out="$(cd "$out" && pwd)" # makensis reads paths from the script's folder
  local folder="$out/Quillrun-$version"
  mkdir -p "$folder"
  x86_64-w64-mingw32-strip -o "$folder/Quillrun.exe" "$gui/app/Quillrun.exe" || return 1
  sed 's/$/\r/' "$root/packaging/windows/NOTICE.txt" >"$folder/NOTICE.txt" # CR LF for Notepad
  (cd "$out" && cmake -E tar cf "Quillrun-$version.zip" --format=zip "Quillrun-$version") || return 1
  makensis -V2 "${compressor[@]}" -DVERSION="$version" -DPROGRAM="$folder/Quillrun.exe" -DLICENSE="$folder/NOTICE.txt" \
    -DOUTFILE="$out/Quillrun-$version-setup.exe" "$root/packaging/windows/Quillrun.nsi"
}
