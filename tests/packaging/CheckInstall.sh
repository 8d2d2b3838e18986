#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there: the file list,
# the desktop entry, the AppStream metadata and the manual page with their validators, the
# file type through update-mime-database, the icon sizes, and the installed program.
# Usage: CheckInstall.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/checks.sh"
root="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-install.XXXXXX")"
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root.log" 2>&1 || { cat "$root.log"; fail "cmake --install failed"; }
rm -f "$root.log"
check_file_list "$root"
check_desktop_files "$root/usr/share" "$version"
check_program "$root/usr/bin/quillrun" "$version"
echo "installed tree checked"
