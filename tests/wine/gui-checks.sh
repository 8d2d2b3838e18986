#!/usr/bin/env bash
# The Windows program under Wine, driven from outside as a user would: an Xvfb of its own,
# keys from xdotool, the run log read back through the clipboard (xclip), the saved file
# and the registry (wine reg query) read afterwards. There is no QtTest in the Windows Qt.
# Usage: gui-checks.sh PROGRAM ENGINE WINE64 SHOTS
#   PROGRAM  Quillrun.exe          ENGINE  win_engine.exe (the engine's console stand-in)
#   WINE64   Wine's loader         SHOTS   folder for the window's screenshot (PNG)
# WINEPREFIX names a prefix already made with wineboot. One line per check; the exit status
# is non-zero when a check failed.
set -uo pipefail
program="$1" engine="$2" wine64="$3" shots="$4"
wineserver="$(dirname "$wine64")/wineserver"
work="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-wine-gui.XXXXXX")"
failed=0
xvfb=""
quillrun=""

finish() {
  [ -n "$quillrun" ] && kill "$quillrun" 2>/dev/null
  "$wineserver" -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

pass() { echo "wine gui: ok   $1"; }
fail() { echo "wine gui: FAIL $1"; failed=1; }
# Runs the command until it succeeds, at most about SECONDS seconds (an upper bound for a
# slow machine, not a measurement).
within() {
  local seconds="$1"; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.3
  done
}
# Wine's drive Z: is the root of the Unix file system.
winpath() { local p="$1"; echo "Z:${p//\//\\}"; }
# The key's values; fails when the key is not there (Wine's reg then prints its error on
# standard output).
reg_query() {
  local text
  text="$("$wine64" reg query "$@" 2>/dev/null)" || return 1
  printf '%s\n' "${text//$'\r'/}"
}
key() { xdotool key --clearmodifiers "$@"; }

# -- A display of this test's own; -fbdir keeps the screen in a file (XWD) for the picture.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
display_known() { [ -s "$work/display" ]; }
within 20 display_known || { cat "$work/xvfb.log"; echo "wine gui: FAIL no Xvfb display"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# The prefix was made without a display: its server starts again with this one.
"$wineserver" -k 2>/dev/null

# -- The configuration: the engine's stand-in as the Java command, a jar folder holding WebL.jar.
mkdir -p "$work/engine"
: >"$work/engine/WebL.jar"
main_key='HKCU\software\Quillrun\TfmQuillrunMain'
# The stored names have "_" for the "." of the property paths.
"$wine64" reg add "$main_key" /v edJRE_Text /t REG_SZ /d "$(winpath "$engine") -cp" /f >/dev/null 2>&1
"$wine64" reg add "$main_key" /v edWeblPath_Text /t REG_SZ /d "$(winpath "$work/engine")\\" /f >/dev/null 2>&1
# The script as a Linux editor leaves it: LF line ends.
script="$work/hello.webl"
printf '#!out Hello from the engine\n' >"$script"
recent_key='HKCU\software\Quillrun\TfmQuillrunMain.MRUManager1'
! reg_query "$recent_key" >/dev/null || fail "recent files in the registry before the start"
[[ "$(reg_query "$main_key")" != *NormPos* ]] || fail "a window position in the registry before the start"

# -- The window opens with the document's name in its caption.
"$wine64" "$program" "$(winpath "$script")" >"$work/quillrun.log" 2>&1 &
quillrun=$!
window=""
find_window() { window="$(xdotool search --onlyvisible --name '^WebL Editor - ' 2>/dev/null | head -n1)"; [ -n "$window" ]; }
if ! within 60 find_window; then
  cat "$work/quillrun.log"
  echo "wine gui: FAIL the window did not open"
  exit 1
fi
# The caption names the document once it is loaded.
caption=""
named() { caption="$(xdotool getwindowname "$window")"; [ "$caption" = "WebL Editor - $(winpath "$script")" ]; }
if within 30 named; then pass "caption: $caption"; else fail "caption: $caption"; fi
eval "$(xdotool getwindowgeometry --shell "$window")" # X Y WIDTH HEIGHT
# A click in the window's middle: the editor on the Code page, the log on the Run page.
# Under Wine without a window manager the new window does not give its editor the keyboard
# focus by itself (on Windows the activated window does); the click does that, as a user's.
click_middle() { xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1; }

# -- An edit, then Save from the Files menu (the menu bar taken by Alt, as on Windows):
# the file is written with CR LF after every line.
click_middle
key ctrl+End Return
xdotool type --delay 20 '#!out typed line'
key alt
key Return Down Down Return # Files: New, Open..., Save
expected=$'#!out Hello from the engine\r\n#!out typed line\r\n'
saved() { [ "$(od -An -c "$script")" = "$(printf '%s' "$expected" | od -An -c)" ]; }
if within 20 saved; then pass "Save writes CR LF"; else fail "Save wrote: $(od -An -c "$script" | tr -s ' ')"; fi

# -- F9 runs the saved script through the Win32 runner; the run log shows the engine's output.
key F9
# The log's text reaches X through Wine's clipboard bridge, which hands it on with LF where
# the Windows clipboard holds CR LF; the CRs are dropped here either way.
log=""
log_done() {
  click_middle
  key ctrl+a ctrl+c
  log="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')"
  [[ "$log" == *"Done."* ]]
}
want_log=$'Running...\nHello from the engine\ntyped line\nDone.'
if within 30 log_done && [ "$log" = "$want_log" ]; then pass "the run log shows the engine's output"
else fail "the run log: $(printf '%q' "$log")"; fi

# -- The picture of the window as Wine shows it, cut out of the screen, once a click has
# ended the selection made for the copy and the window has been drawn again. Without
# Courier New in a Wine prefix, the editor and the log show Qt's fallback font there.
screen() { md5sum <"$work/Xvfb_screen0"; }
before="$(screen)"
click_middle
redrawn() { [ "$(screen)" != "$before" ]; }
mkdir -p "$shots"
if within 10 redrawn && xwdtopnm <"$work/Xvfb_screen0" 2>/dev/null |
  pnmcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" 2>/dev/null | pnmtopng >"$shots/wine-window.png" 2>/dev/null
then pass "screenshot: $shots/wine-window.png"; else fail "no screenshot"; fi

# -- Files, Exit: the settings reach the registry of the current user at the close.
key alt
key Return Up Return # Files: ... Exit is the last item
ended() { ! kill -0 "$quillrun" 2>/dev/null; }
if within 30 ended; then pass "Exit ends the program"; else fail "the program did not end"; fi
quillrun=""
recent="$(reg_query "$recent_key")"
if grep -qxF "    Item_0    REG_SZ    $(winpath "$script")" <<<"$recent"; then pass "the recent file is in the registry"
else fail "recent files in the registry: $recent"; fi
main="$(reg_query "$main_key")"
if grep -qE '^    NormPos    REG_SZ    -?[0-9]+,-?[0-9]+,[0-9]+,[0-9]+$' <<<"$main" &&
  grep -qxF "    edJRE_Text    REG_SZ    $(winpath "$engine") -cp" <<<"$main" &&
  grep -qxF "    cbSaveOnRun_Checked    REG_SZ    False" <<<"$main"
then pass "the window's position and configuration are in the registry"; else fail "in the registry: $main"; fi

exit "$failed"
