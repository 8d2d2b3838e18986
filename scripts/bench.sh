#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmarks (no test binary) in a
# Release build, runs every benchmark binary, then measures start-up and opening a large
# script side by side with Debian's SciTE, a bare Qt window holding one QScintilla editor and
# the main window's widgets with no program behind them, and the time from a key press to the
# screen with Quillrun, SciTE and Geany on scripts of 1,000 to 100,000 lines, and prints each
# figure with its ratio and target.
#
# SciTE, Geany and openbox are installed here only as references for the measurements; the
# program does not need them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
bench_packages=(xvfb xauth openbox scite geany libx11-dev libxdamage-dev libxtst-dev)
quillrun_install "${QUILLRUN_BUILD_PACKAGES[@]}" "${QUILLRUN_TEST_PACKAGES[@]}" "${bench_packages[@]}"
# scripts/bench.sh [startup|typing|keys]: with "startup", only start-up and opening side by
# side run; with "typing", only key press to screen side by side; with "keys", only Quillrun's
# key press to screen for each kind of editing key at 100,000 lines.
only="${1:-}"
build="${QUILLRUN_BENCH_BUILD:-$root/build/bench}"
runs="${QUILLRUN_BENCH_RUNS:-5}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLRUN_BENCH=ON -DQUILLRUN_SANITIZE=OFF
cmake --build "$build" --target benchmarks

work="$(mktemp -d)"
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Every program measured here keeps its settings in the temporary folder, never the user's.
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# --- The benchmark binaries: highlighter, search, settings, opening, and the run log
# (bench/exec: the runner and the run window flooded with output). A new bench_* binary
# under bench/ runs here without changes to this script.
if [ -z "$only" ]; then
  for b in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
    echo "== $(basename "$b")"
    QT_QPA_PLATFORM=offscreen "$b"
  done
fi

# --- Start-up and opening, side by side, on a virtual display with a window manager.
# Each program is timed the same way: window_probe starts it and reports when its window
# shows its first complete picture (no drawing for a quiet period after it), and its
# resident memory then.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

# A script of 100,000 lines, 5.5 MB.
big="$work/big.webl"
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "var line%d = PrintLn(\"text of the script\"); // note\r\n", i }' > "$big"
probe="$build/bench/startup/window_probe"
# QUILLRUN_BENCH_PROGRAM measures another build of the program (an older one, to compare).
quillrun="${QUILLRUN_BENCH_PROGRAM:-$build/app/quillrun}"
bare="$build/bench/startup/bare_qsci_window"
# The main window's own widgets made with plain Qt and nothing behind them: what Quillrun adds
# to the cost of its layout.
same="$build/bench/startup/same_widgets_window"
# SciTE colours the script with its C++ lexer, as Quillrun colours it with its own.
scite_big=(scite '-lexer.*.webl=cpp' '-keywords.*.webl=var if then else end every in do fun return' "$big")

# --- Key press to screen for each kind of editing key, Quillrun alone, at the end of the
# middle line of the 100,000 lines: the --before steps go untimed before each timed key.
if [ "$only" = keys ]; then
  typing_probe="$build/bench/startup/typing_probe"
  presses="${QUILLRUN_BENCH_PRESSES:-40}"
  goto="ctrl+g wait:500 type:50000 Return wait:300 End"
  echo "== key press to screen at 100,000 lines, Quillrun, $presses presses, in ms"
  key_kind() { # label, probe options...
    local label="$1"; shift
    xdotool mousemove 1279 1023
    out="$("$typing_probe" --presses "$presses" "$@" -- \
      env XDG_STATE_HOME="$(mktemp -d -p "$work")" "$quillrun" "$big" 2>/dev/null)" ||
      { echo "typing_probe failed for $label" >&2; exit 1; }
    read -r _ _ _ med _ p90 _ p99 _ worst <<<"$out"
    printf '%-36s %8s %8s %8s %8s\n' "$label" "$med" "$p90" "$p99" "$worst"
  }
  printf '%-36s %8s %8s %8s %8s\n' "key" "median" "p90" "p99" "worst"
  key_kind "typing on" --setup "$goto" --key x
  key_kind "typing after a caret move" --setup "$goto" --before Left --key x
  key_kind "BackSpace" --setup "$goto" --key BackSpace
  key_kind "Delete" --setup "$goto Home" --key Delete
  key_kind "Return" --setup "$goto" --key Return
  key_kind "ctrl+v of 4 characters" --setup "$goto shift+Left shift+Left shift+Left shift+Left ctrl+c End" \
    --key ctrl+v
  key_kind "ctrl+z of a step typed before" --setup "$goto" --before "Left x" --key ctrl+z
  exit 0
fi

# --- Key press to screen, side by side: typing_probe opens the script of each size in each
# program, goes to the end of its middle line with the program's own Go to line command, then
# times key presses from XTest to the first changed pixels (DAMAGE).
if [ "$only" != startup ]; then
  typing_probe="$build/bench/startup/typing_probe"
  presses="${QUILLRUN_BENCH_PRESSES:-60}"
  declare -A typed
  type_in() { # name, lines, setup keys, command...
    local name="$1" lines="$2" setup="$3"; shift 3
    local out
    xdotool mousemove 1279 1023
    out="$("$typing_probe" --presses "$presses" --setup "$setup" -- "$@" 2>/dev/null)" ||
      { echo "typing_probe failed for $name at $lines lines" >&2; exit 1; }
    typed[$name,$lines]="$out"
  }
  echo "== key press to screen: $presses presses at the end of the middle line, in ms"
  printf '%-44s %8s %8s %8s %8s %8s\n' "program" "lines" "median" "p90" "p99" "worst"
  for lines in 1000 10000 100000; do
    script="$work/typing$lines.webl"
    awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "var line%d = PrintLn(\"text of the script\"); // note\r\n", i }' >"$script"
    middle=$((lines / 2))
    # Each run keeps its recovery copies apart: the probe ends the program with SIGTERM, which
    # keeps a copy of the typed text, and the next start would offer it.
    type_in quillrun "$lines" "ctrl+g wait:500 type:$middle Return wait:300 End" \
      env XDG_STATE_HOME="$(mktemp -d -p "$work")" "$quillrun" "$script"
    type_in scite "$lines" "ctrl+g wait:500 type:$middle Return wait:300 End" \
      scite '-lexer.*.webl=cpp' '-keywords.*.webl=var if then else end every in do fun return' "$script"
    # Geany in a configuration folder of its own, as a new instance, colouring the script
    # as C++.
    mkdir -p "$work/geany"
    printf '[Extensions]\nC++=*.webl;\n' >"$work/geany/filetype_extensions.conf"
    type_in geany "$lines" "ctrl+l wait:500 type:$middle Return wait:300 End" \
      geany --new-instance --config="$work/geany" "$script"
    # The bare Qt window has no Go to line: it types at the end of the last line.
    type_in bare "$lines" "ctrl+End" "$bare" "$script"
    for name in quillrun scite geany bare; do
      [ -n "${typed[$name,$lines]:-}" ] || continue
      read -r _ _ _ med _ p90 _ p99 _ worst <<<"${typed[$name,$lines]}"
      label="$name"
      [ "$name" = bare ] && label="bare QScintilla window (end of the text)"
      printf '%-44s %8s %8s %8s %8s %8s\n' "$label" "$lines" "$med" "$p90" "$p99" "$worst"
    done
  done
  median_of() { awk '{ print $4 }' <<<"${typed[$1,$2]}"; }
  p99_of() { awk '{ print $8 }' <<<"${typed[$1,$2]}"; }
  printf '%-60s %-10s %s\n' "measure" "value" "target"
  printf '%-60s %-10s %s\n' "Quillrun median at 100,000 lines / SciTE's" \
    "$(awk -v a="$(median_of quillrun 100000)" -v b="$(median_of scite 100000)" 'BEGIN { printf "%.2f", a / b }')" "<= 1.00"
  printf '%-60s %-10s %s\n' "Quillrun median at 100,000 lines / its own at 1,000" \
    "$(awk -v a="$(median_of quillrun 100000)" -v b="$(median_of quillrun 1000)" 'BEGIN { printf "%.2f", a / b }')" "<= 1.50"
  printf '%-60s %-10s %s\n' "Quillrun p99 at 100,000 lines" "$(p99_of quillrun 100000) ms" "<= 16 ms"
fi
[ "$only" = typing ] && exit 0

declare -A settled rss cpu
measure() { # name, command...
  local name="$1"; shift
  local out
  # The pointer in the screen's far corner, over no window: a program whose window opens
  # under it would load its pointer's picture, and another placed elsewhere would not.
  xdotool mousemove 1279 1023
  out="$("$probe" -- "$@" 2>/dev/null)" || { echo "window_probe failed for $name" >&2; exit 1; }
  settled[$name]+="$(awk '{ print $4 }' <<<"$out") "
  rss[$name]+="$(awk '{ print $6 }' <<<"$out") "
  cpu[$name]+="$(awk '{ print $8 }' <<<"$out") "
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== start-up and open: $runs interleaved runs, medians"
measure warmup "$quillrun" "$big"; measure warmup "${scite_big[@]}"; measure warmup "$bare"; measure warmup "$same"
for _ in $(seq "$runs"); do
  measure quillrun "$quillrun"
  measure scite scite
  measure bare "$bare"
  measure same "$same"
  measure quillrun_big "$quillrun" "$big"
  measure scite_big "${scite_big[@]}"
done

declare -A t m c
for name in quillrun scite bare same quillrun_big scite_big; do
  t[$name]="$(median <<<"${settled[$name]}")"
  m[$name]="$(median <<<"${rss[$name]}")"
  c[$name]="$(median <<<"${cpu[$name]}")"
done
row() { # measure, Quillrun, reference, ratio, target
  printf '%-48s %-10s %-34s %-7s %s\n' "$@"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
sec() { awk -v a="$1" 'BEGIN { printf "%.3f s", a }'; }
mb() { awk -v a="$1" 'BEGIN { printf "%.1f MB", a / 1024 }'; }
open_q="$(awk -v a="${t[quillrun_big]}" -v b="${t[quillrun]}" 'BEGIN { print a - b }')"
open_s="$(awk -v a="${t[scite_big]}" -v b="${t[scite]}" 'BEGIN { print a - b }')"
row "measure" "Quillrun" "reference" "ratio" "target"
row "start-up to a visible window" "$(sec "${t[quillrun]}")" "bare Qt window $(sec "${t[bare]}")" \
  "$(ratio "${t[quillrun]}" "${t[bare]}")" "<= 1.05"
row "" "" "SciTE $(sec "${t[scite]}")" "$(ratio "${t[quillrun]}" "${t[scite]}")" ""
row "" "" "same widgets, no program $(sec "${t[same]}")" "$(ratio "${t[quillrun]}" "${t[same]}")" "<= 1.05"
row "start-up with the 100,000-line script" "$(sec "${t[quillrun_big]}")" "SciTE $(sec "${t[scite_big]}")" \
  "$(ratio "${t[quillrun_big]}" "${t[scite_big]}")" "<= 1.00"
row "cost of that open (with file minus without)" "+$(sec "$open_q")" "SciTE +$(sec "$open_s")" \
  "$(ratio "$open_q" "$open_s")" ""
row "resident memory with that file open" "$(mb "${m[quillrun_big]}")" "SciTE $(mb "${m[scite_big]}")" \
  "$(ratio "${m[quillrun_big]}" "${m[scite_big]}")" "<= 1.20"
row "resident memory, empty window" "$(mb "${m[quillrun]}")" "bare Qt window $(mb "${m[bare]}")" \
  "$(ratio "${m[quillrun]}" "${m[bare]}")" ""
# Processor time up to that picture: steadier than the clock on a busy machine.
row "processor time, empty window" "$(sec "${c[quillrun]}")" "bare Qt window $(sec "${c[bare]}")" \
  "$(ratio "${c[quillrun]}" "${c[bare]}")" ""
row "" "" "same widgets, no program $(sec "${c[same]}")" "$(ratio "${c[quillrun]}" "${c[same]}")" ""
row "processor time, with the 100,000-line script" "$(sec "${c[quillrun_big]}")" "SciTE $(sec "${c[scite_big]}")" \
  "$(ratio "${c[quillrun_big]}" "${c[scite_big]}")" ""
