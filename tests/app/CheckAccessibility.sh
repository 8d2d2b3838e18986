#!/usr/bin/env bash
# What a screen reader finds in the real program: a private D-Bus session and its AT-SPI bus,
# an Xvfb, and the program started with accessibility on; AccessibilityCheck.py then reads
# the tree over AT-SPI, runs a script with the stand-in engine and presses keys with xdotool.
# Usage: CheckAccessibility.sh QUILLRUN JAVA ENGINE_JAR
set -euo pipefail
program="$1" java="$2" jar="$3"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in dbus-run-session Xvfb xdotool /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "FAIL: python3-pyatspi is missing" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/quillrun-a11y.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME/Quillrun" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$HOME" "$work/webl"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$jar" "$work/webl/WebL.jar"
# The engine in a folder of the test, the real java as the engine command.
printf '[TfmQuillrunMain]\nedJRE_Text=%s -cp\nedWeblPath_Text=%s/webl/\n' "$java" "$work" \
  >"$XDG_CONFIG_HOME/Quillrun/Quillrun.ini"
printf '#!out Hello from the script\r\n#!out caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 end\r\n#!err trouble on line 3\r\n' \
  >"$work/hello.webl"

exec dbus-run-session -- /usr/bin/python3 "$here/AccessibilityCheck.py" "$program" "$work/hello.webl"
