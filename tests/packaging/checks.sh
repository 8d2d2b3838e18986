# Checks shared by the install and package tests. Sourced.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The tree holds exactly the listed files.
check_file_list() {
  diff <(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort) <(sort "$here/installed-files.txt") ||
    fail "installed files differ from tests/packaging/installed-files.txt (< installed, > expected)"
}

# The files under a share folder: each validator accepts its file without a word, and the
# values the desktop needs are there.
check_desktop_files() {
  local share="$1" version="$2" id=org.quillrun.Quillrun out
  out="$(desktop-file-validate "$share/applications/$id.desktop" 2>&1)" || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx 'Exec=quillrun %f' "$share/applications/$id.desktop" || fail "desktop entry: no Exec=quillrun %f"
  grep -qx 'MimeType=text/x-webl;' "$share/applications/$id.desktop" || fail "desktop entry: no MimeType=text/x-webl;"
  grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "desktop entry: icon is not $id"
  grep -Eqx 'Categories=(.*;)?Development;(.*;)?' "$share/applications/$id.desktop" || fail "desktop entry: not in Development"

  out="$(appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" 2>&1)" || fail "appstreamcli: $out"
  grep -E '^[EWI]: ' <<<"$out" && fail "appstreamcli reports issues"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$share/metainfo/$id.metainfo.xml" ||
    fail "metainfo: no release entry for $version"
  [ "$(grep -c '<caption>' "$share/metainfo/$id.metainfo.xml")" -eq "$(grep -c '<screenshot[ >]' "$share/metainfo/$id.metainfo.xml")" ] ||
    fail "metainfo: a screenshot without a caption"

  # The MIME database built from the installed package maps *.webl to text/x-webl, a kind of text/plain.
  out="$(XDG_DATA_DIRS="$share" update-mime-database "$share/mime" 2>&1)" || fail "update-mime-database: $out"
  [ -z "$out" ] || fail "update-mime-database: $out"
  grep -Eqx '[0-9]+:text/x-webl:\*\.webl' "$share/mime/globs2" || fail "globs2 maps no *.webl to text/x-webl: $(cat "$share/mime/globs2")"
  grep -qx 'text/x-webl text/plain' "$share/mime/subclasses" || fail "text/x-webl is no subclass of text/plain"

  out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$share/man/man1/quillrun.1.gz" 2>&1 >/dev/null)" ||
    fail "man: $out"
  [ -z "$out" ] || fail "man --warnings: $out"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$share/man/man1/quillrun.1.gz" 2>/dev/null | grep -q 'quillrun - editor and launcher for WebL scripts' ||
    fail "manual page: no NAME line"
  # The keys, the signals' effect and the files a user looks for.
  local manual
  manual="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$share/man/man1/quillrun.1.gz" 2>/dev/null)"
  for heading in KEYS SIGNALS FILES; do
    grep -qx "$heading" <<<"$manual" || fail "manual page: no $heading section"
  done
  for text in 'F9' 'Ctrl+F2' 'Shift+Ctrl+S' 'SIGTERM' 'Quillrun.ini' 'Quillrun/recovery/'; do
    grep -qF "$text" <<<"$manual" || fail "manual page does not mention $text"
  done

  local size png
  for size in 16 22 24 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "icon: $(file "$png")"
  done
}

# The program answers --version without any display.
check_program() {
  local out
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$1" --version 2>&1)" || fail "$1 --version: $out"
  [ "$out" = "Quillrun $2" ] || fail "$1 --version printed: $out"
}
