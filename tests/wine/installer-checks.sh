#!/usr/bin/env bash
# The Windows installer under Wine: a silent install puts the program in Program Files with
# a Start-menu entry, the .webl association and an uninstaller listed under Apps & features;
# the silent uninstall takes them away again and leaves the user's settings.
# Usage: installer-checks.sh INSTALLER WINE64
# WINEPREFIX names a prefix already made with wineboot (no display is needed). One line per
# check; the exit status is non-zero when a check failed.
set -uo pipefail
installer="$1" wine64="$2"
wineserver="$(dirname "$wine64")/wineserver"
failed=0
pass() { echo "wine installer: ok   $1"; }
fail() { echo "wine installer: FAIL $1"; failed=1; }
within() {
  local seconds="$1"; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.3
  done
}
# The data of the key's value (its default value without a name), or fails when the key or
# value is missing (Wine's reg then prints its error on standard output).
reg_value() {
  local text which=(/ve)
  [ -z "${2:-}" ] || which=(/v "$2")
  text="$("$wine64" reg query "$1" "${which[@]}" 2>/dev/null)" || return 1
  text="${text//$'\r'/}"
  sed -n 's/^    [^ ].*    REG_[A-Z_]*    //p' <<<"$text" | head -n1
}

drive_c="$WINEPREFIX/drive_c"
program_dir="$drive_c/Program Files/Quillrun"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillrun.lnk"
classes='HKLM\Software\Classes'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillrun'
user_key='HKCU\software\Quillrun'

# A value of the user's own that neither the install nor the uninstall may touch.
"$wine64" reg add "$user_key" /v KeyWords /t REG_SZ /d "kept" /f >/dev/null 2>&1

"$wine64" "$installer" /S
installed() { [ -f "$program_dir/Quillrun.exe" ] && [ -f "$program_dir/Uninstall.exe" ]; }
if within 60 installed; then pass "the program and its uninstaller are in Program Files"
else fail "not installed: $(ls "$program_dir" 2>&1)"; fi
if [ -f "$shortcut" ]; then pass "Start-menu entry"; else fail "no Start-menu entry at $shortcut"; fi
prog_id="$(reg_value "$classes\\.webl")"
command="$(reg_value "$classes\\$prog_id\\shell\\open\\command")"
if [ "$prog_id" = Quillrun.WebLScript ] && [ "$command" = '"C:\Program Files\Quillrun\Quillrun.exe" "%1"' ]
then pass ".webl opens with the program"; else fail ".webl: [$prog_id] [$command]"; fi
uninstall="$(reg_value "$uninstall_key" UninstallString)"
if [ "$uninstall" = '"C:\Program Files\Quillrun\Uninstall.exe"' ] && [ "$(reg_value "$uninstall_key" DisplayName)" = Quillrun ]
then pass "listed with its uninstaller"; else fail "uninstall entry: [$uninstall]"; fi

# The uninstaller copies itself to the temporary folder and goes on from there, so the end
# is awaited on the files.
"$wine64" "$program_dir/Uninstall.exe" /S
removed() { [ ! -e "$program_dir" ] && [ ! -e "$shortcut" ]; }
if within 60 removed; then pass "the uninstaller removes the program, its folder and the Start-menu entry"
else fail "left after the uninstall: $(ls -A "$program_dir" 2>&1) $(ls "$shortcut" 2>&1)"; fi
"$wineserver" -w # every Wine process of the prefix has ended: the registry is final
if ! reg_value "$classes\\.webl" >/dev/null && ! reg_value "$classes\\Quillrun.WebLScript" >/dev/null &&
  ! reg_value "$uninstall_key" DisplayName >/dev/null
then pass "the association and the uninstall entry are gone"; else fail "registry entries left after the uninstall"; fi
if [ "$(reg_value "$user_key" KeyWords)" = kept ]; then pass "the user's settings stay"
else fail "the user's settings were touched"; fi
exit "$failed"
