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
# times key presses from XTest to the first changed pixels (DAMAGE). Each program is timed
# idle and while a run floods its output pane; Quillrun also with recovery copies taken after
# every key (QUILLRUN_RECOVERY_DELAY_MS=0). SciTE and Geany keep no recovery copies.
if [ "$only" != startup ]; then
  typing_probe="$build/bench/startup/typing_probe"
  presses="${QUILLRUN_BENCH_PRESSES:-60}"
  # The flood: the stand-in engine's "#!lines BYTES 80" directive, 80-byte lines at full
  # speed, run by java. Quillrun reads 350-800 MB a second here and keeps old output in a
  # scratch file (on the disk, removed when it ends); its flood is larger than it can read
  # during the typing, so the run lasts until the probe ends the program (--children below
  # shows that it did) and the scratch file holds only what was read by then, up to about
  # 15 GB. SciTE and Geany keep all output in memory (SciTE held 3.3 GB for a 2 GB flood), so
  # theirs is smaller; a row whose run ended before its last press says so.
  flood_mb="${QUILLRUN_BENCH_FLOOD_MB:-100000}"
  peer_flood_mb="${QUILLRUN_BENCH_PEER_FLOOD_MB:-2000}"
  # A press whose picture takes over a second counts as a second; after 3 such presses in a
  # row the program counts as frozen for the rest.
  press_timeout=1000
  jar="$build/tests/engine/WebL.jar"
  [ -f "$jar" ] || { echo "the stand-in engine $jar was not built" >&2; exit 1; }
  engine="$work/engine"
  mkdir -p "$engine"
  cp "$jar" "$engine/"
  # Quillrun's engine settings in a settings file of their own, used by its flooded runs only.
  flood_config="$work/flood-config"
  mkdir -p "$flood_config/Quillrun"
  printf '[TfmQuillrunMain]\nedJRE_Text=java -cp\nedWeblPath_Text=%s/\n' "$engine" >"$flood_config/Quillrun/Quillrun.ini"
  # Geany in a configuration folder of its own, as a new instance, colouring the script as
  # C++; its Compile command (F8) runs the flood into the Compiler tab.
  mkdir -p "$work/geany/filedefs"
  printf '[Extensions]\nC++=*.webl;\n' >"$work/geany/filetype_extensions.conf"
  printf '[build-menu]\nFT_00_LB=_Compile\nFT_00_CM=java -cp "%s/WebL.jar" WebL "%%f"\nFT_00_WD=%%d\n' "$engine" \
    >"$work/geany/filedefs/filetypes.cpp"
  scite_args=('-lexer.*.webl=cpp' '-keywords.*.webl=var if then else end every in do fun return')
  # SciTE's Go (F5) runs the flood into its output pane, below the script.
  scite_go=(-split.vertical=0 "-command.go.*.webl=java -cp \"$engine/WebL.jar\" WebL \"\$(FilePath)\"")
  # While flooding, only the typed line counts: three untimed presses find it before the run
  # starts, then the run starts and the script is in front again.
  flood_options=(--calibrate 3 --keep-going 3 --press-timeout "$press_timeout" --children --timeout 20000)
  declare -A typed
  type_in() { # name, lines, setup keys, probe options..., --, command...
    local name="$1" lines="$2" setup="$3"; shift 3
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    local out err="$work/probe.err"
    xdotool mousemove 1279 1023
    if ! out="$("$typing_probe" --presses "$presses" --setup "$setup" "${options[@]}" -- "$@" 2>"$err")"; then
      # A failed flooded run is shown as such and the rest goes on; a failed idle one ends
      # the benchmark as before.
      echo "typing_probe failed for $name at $lines lines: $(tail -1 "$err")" >&2
      case "$name" in *_flood) typed[$name,$lines]="failed: $(tail -1 "$err" | sed 's/^typing_probe: [^:]*: //')"; return ;; esac
      exit 1
    fi
    typed[$name,$lines]="$out"
  }
  field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) { print $(i + 1); exit } }' <<<"$2"; }
  typing_row() { # program, lines, condition, probe output | text
    local out="$4" note=""
    if [ "${out#failed}" != "$out" ] || [ "${out#n/a}" != "$out" ]; then
      printf '%-10s %8s %-16s %8s %8s %8s %10s  %s\n' "$1" "$2" "$3" - - - - "$out"
      return
    fi
    local worst timeouts children
    worst="$(field worst "$out")" timeouts="$(field timeouts "$out")" children="$(field children "$out")"
    if [ -n "$timeouts" ] && [ "$timeouts" != 0 ]; then
      note="$timeouts of $presses presses not shown within $press_timeout ms"
      [ "$worst" = "$press_timeout.00" ] && worst=">=$worst"
    fi
    [ "$children" = 0 ] && note="${note:+$note; }the run had ended before the last press"
    printf '%-10s %8s %-16s %8s %8s %8s %10s  %s\n' "$1" "$2" "$3" \
      "$(field median "$out")" "$(field p90 "$out")" "$(field p99 "$out")" "$worst" "$note"
  }
  # The machine's charge for memory touched after a quiet spell: a program's first repaint of
  # its whole view after seconds of typing in one line pays it, so a row's p99 can show it.
  echo "== memory touched after a quiet spell: $("$build/bench/startup/idle_memory" 1)"
  echo "== key press to screen: $presses presses at the end of the middle line, in ms"
  echo "   (flood: $flood_mb MB for Quillrun, $peer_flood_mb MB for SciTE and Geany, 80-byte lines at full speed)"
  printf '%-10s %8s %-16s %8s %8s %8s %10s  %s\n' "program" "lines" "condition" "median" "p90" "p99" "worst" "note"
  for lines in 1000 10000 100000; do
    script="$work/typing$lines.webl"
    awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "var line%d = PrintLn(\"text of the script\"); // note\r\n", i }' >"$script"
    # The same script with the flood directive as its first line.
    flood="$work/flood$lines.webl" peer_flood="$work/peerflood$lines.webl"
    { printf '#!lines %d 80\r\n' "$((flood_mb * 1000000))"; tail -n +2 "$script"; } >"$flood"
    { printf '#!lines %d 80\r\n' "$((peer_flood_mb * 1000000))"; tail -n +2 "$script"; } >"$peer_flood"
    middle=$((lines / 2))
    goto="ctrl+g wait:500 type:$middle Return wait:300 End"
    # Each run keeps its recovery copies apart: the probe ends the program with SIGTERM, which
    # keeps a copy of the typed text, and the next start would offer it.
    type_in quillrun "$lines" "$goto" -- env XDG_STATE_HOME="$(mktemp -d -p "$work")" "$quillrun" "$script"
    # A recovery copy after every key.
    type_in quillrun_copies "$lines" "$goto" -- \
      env XDG_STATE_HOME="$(mktemp -d -p "$work")" QUILLRUN_RECOVERY_DELAY_MS=0 "$quillrun" "$script"
    # Run (F9) brings the Run page to the front; Ctrl+Tab brings the script back while the
    # run goes on.
    # Not with less than 20 GB free for the scratch file: the machine's other work needs it.
    if [ "$(df -Pk "${TMPDIR:-/tmp}" | awk 'NR == 2 { print int($4 / 1048576) }')" -ge 20 ]; then
      type_in quillrun_flood "$lines" "$goto" "${flood_options[@]}" --then "F9 wait:1500 ctrl+Tab" -- \
        env XDG_STATE_HOME="$(mktemp -d -p "$work")" XDG_CONFIG_HOME="$flood_config" "$quillrun" "$flood"
    else
      typed[quillrun_flood,$lines]="n/a: less than 20 GB free in ${TMPDIR:-/tmp}"
    fi
    type_in scite "$lines" "$goto" -- scite "${scite_args[@]}" "$script"
    # The output pane opened (F8) before going to the line, so that it does not move the line.
    type_in scite_flood "$lines" "F8 wait:500 $goto" "${flood_options[@]}" --then "F5 wait:1000" -- \
      scite "${scite_args[@]}" "${scite_go[@]}" "$peer_flood"
    type_in geany "$lines" "ctrl+l wait:500 type:$middle Return wait:300 End" -- \
      geany --new-instance --config="$work/geany" "$script"
    type_in geany_flood "$lines" "ctrl+l wait:500 type:$middle Return wait:300 End" \
      "${flood_options[@]}" --then "F8 wait:1000" -- geany --new-instance --config="$work/geany" "$peer_flood"
    # The bare Qt window has no Go to line: it types at the end of the last line.
    type_in bare "$lines" "ctrl+End" -- "$bare" "$script"
    typing_row Quillrun "$lines" idle "${typed[quillrun,$lines]}"
    typing_row Quillrun "$lines" flooding "${typed[quillrun_flood,$lines]}"
    typing_row Quillrun "$lines" "recovery copies" "${typed[quillrun_copies,$lines]}"
    typing_row SciTE "$lines" idle "${typed[scite,$lines]}"
    typing_row SciTE "$lines" flooding "${typed[scite_flood,$lines]}"
    typing_row SciTE "$lines" "recovery copies" "n/a: SciTE takes none"
    typing_row Geany "$lines" idle "${typed[geany,$lines]}"
    typing_row Geany "$lines" flooding "${typed[geany_flood,$lines]}"
    typing_row Geany "$lines" "recovery copies" "n/a: Geany takes none by default"
    typing_row bare "$lines" "idle, text end" "${typed[bare,$lines]}"
  done
  median_of() { field median "${typed[$1,$2]}"; }
  p99_of() { field p99 "${typed[$1,$2]}"; }
  printf '%-60s %-10s %s\n' "measure" "value" "target"
  printf '%-60s %-10s %s\n' "Quillrun median at 100,000 lines / SciTE's" \
    "$(awk -v a="$(median_of quillrun 100000)" -v b="$(median_of scite 100000)" 'BEGIN { printf "%.2f", a / b }')" "<= 1.00"
  printf '%-60s %-10s %s\n' "Quillrun median at 100,000 lines / its own at 1,000" \
    "$(awk -v a="$(median_of quillrun 100000)" -v b="$(median_of quillrun 1000)" 'BEGIN { printf "%.2f", a / b }')" "<= 1.50"
  printf '%-60s %-10s %s\n' "Quillrun p99 at 100,000 lines" "$(p99_of quillrun 100000) ms" "<= 16 ms"
  for lines in 1000 10000 100000; do
    printf '%-60s %-10s %s\n' "Quillrun p99 at $lines lines while flooding" "$(p99_of quillrun_flood "$lines") ms" "<= 16 ms"
    printf '%-60s %-10s %s\n' "Quillrun p99 at $lines lines with recovery copies" "$(p99_of quillrun_copies "$lines") ms" "<= 16 ms"
  done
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
