#!/usr/bin/env bash
# Builds the Debian package from the configured build with CPack and checks it: its control
# data (dependencies computed from the shared libraries, Java recommended, not required),
# its file list, the program and files unpacked from it with dpkg-deb, one project address
# throughout, and lintian.
# Usage: CheckDebianPackage.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/checks.sh"
out="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-deb.XXXXXX")"
trap 'rm -rf "$out"' EXIT

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
deb="$out/quillrun_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb; cpack made: $(ls "$out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillrun ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
depends="$(field Depends)"
# Computed by dpkg-shlibdeps: the libraries the program links, with their minimum versions.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqscintilla2-qt6; do
  tr ',' '\n' <<<"$depends" | grep -q "^ *$lib[-0-9]* (>= [^)]*)$" || fail "Depends lacks $lib with a version: $depends"
done
grep -qi java <<<"$depends" && fail "Java is required instead of recommended: $depends"
grep -q java <<<"$(field Recommends)" || fail "Recommends names no Java runtime: $(field Recommends)"
[ -n "$(field Description)" ] || fail "no Description"
# A maintainer a user can write to.
grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$(field Maintainer)" || fail "Maintainer without an address: $(field Maintainer)"

# The files, and nothing else, owned by root.
listed="$(dpkg-deb -c "$deb")"
grep -v '^[-dl]......... root/root ' <<<"$listed" && fail "entries not owned by root"
diff <(awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' <<<"$listed" | sort) <(sort "$here/installed-files.txt") ||
  fail "the package's file list differs from the installed tree (< package, > expected)"

dpkg-deb -x "$deb" "$out/root"
check_desktop_files "$out/root/usr/share" "$version"
check_program "$out/root/usr/bin/quillrun" "$version"

# One project address: the package's home page is the AppStream one and the About box's, and
# the maintainer's address is the About box's author address; the copyright file names both.
homepage="$(field Homepage)"
address="$(sed -E 's/.*<(.*)>$/\1/' <<<"$(field Maintainer)")"
grep -qF "<url type=\"homepage\">$homepage</url>" "$out/root/usr/share/metainfo/org.quillrun.Quillrun.metainfo.xml" ||
  fail "AppStream home page is not $homepage: $(grep homepage "$out/root/usr/share/metainfo/org.quillrun.Quillrun.metainfo.xml")"
about="$(grep -ao 'Home page: https\?://[^[:space:][:cntrl:]]*' "$out/root/usr/bin/quillrun" | grep -v research.compaq || true)"
[ "$about" = "Home page: $homepage" ] || fail "About box home page '$about' is not $homepage"
grep -aqF "($address)" "$out/root/usr/bin/quillrun" || fail "About box does not name $address"
copyright="$out/root/usr/share/doc/quillrun/copyright"
[ -f "$copyright" ] || fail "no copyright file"
grep -qx "Upstream-Contact: .*<$address>" "$copyright" || fail "copyright names no contact $address"
grep -qx "Source: $homepage" "$copyright" || fail "copyright names no source $homepage"

# Debian's own check of the package: no errors.
lintian_out="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)" || fail "lintian: $lintian_out"
grep '^E: ' <<<"$lintian_out" && fail "lintian reports errors"
echo "package $(basename "$deb") checked: Depends: $depends"
