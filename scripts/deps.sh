# Installs the Debian packages the project needs that are missing. Sourced by the scripts.
quillrun_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

QUILLRUN_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libqt6svg6
  libqscintilla2-qt6-dev libgl-dev fonts-dejavu-core librsvg2-bin)
# The Debian package (scripts/package.sh): dpkg-shlibdeps computes its dependencies, with file.
QUILLRUN_PACKAGE_PACKAGES=(dpkg-dev file)
# xdotool and setxkbmap press keys on the tests' own Xvfb in chosen keyboard layouts;
# xclip holds the clipboard as another program;
# desktop-file-utils, appstream, shared-mime-info and man-db check the installed files,
# lintian the Debian package; dbus-daemon, at-spi2-core and python3-pyatspi read the window
# as a screen reader does.
QUILLRUN_TEST_PACKAGES=(libgtest-dev libx11-dev libgmock-dev googletest libbenchmark-dev openjdk-17-jdk-headless
  xvfb xauth xdotool xclip x11-xkb-utils dbus-daemon at-spi2-core python3-pyatspi
  desktop-file-utils appstream shared-mime-info man-db lintian "${QUILLRUN_PACKAGE_PACKAGES[@]}")
# The Windows build of the core and its tests: MinGW-w64 cross compilers (with POSIX
# threads) and Wine to run the 64-bit tests. GoogleTest is built from the googletest sources.
# The Windows program (scripts/windows-gui.sh) also needs zstd to unpack the prebuilt Qt;
# its checks under Wine: Xvfb, xdotool, xclip (the clipboard) and netpbm (the screenshot);
# its installer: nsis.
QUILLRUN_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 googletest
  zstd xvfb xauth xdotool xclip netpbm nsis)
