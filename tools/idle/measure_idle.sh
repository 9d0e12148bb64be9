#!/usr/bin/env bash
# What a waiting program costs: CPU ticks and wake-ups of the whole process
# over a stretch at the title screen and at the prompt, for each program, and,
# to show the meter reads what it should, two seconds of the passes. Then,
# each beside its floor (bench/floor_window.cpp, the least a window of the
# same renderer can do), in rounds taken in turns so that a busy machine
# weighs on both alike: a settled polyline at --pace 30 against a window that
# wakes 30 times a second, and the time from exec to the title on the screen
# against a window that shows one picture.
#
#   measure_idle.sh BIN_DIR [SECONDS] [ROUNDS]
#
# Runs under the current X display, or under an Xvfb of its own when there
# is none. SDL's dummy audio driver stands in for a sound card, so an open
# audio device would show in the figures.
set -euo pipefail
bin=$1
seconds=${2:-10}
rounds=${3:-5}
settle=2  # the title's tone and the audio device's linger are over by then
for program in polvane polvane386 polvane_floor_window polvane_title_clock; do
  [ -x "$bin/$program" ] || { echo "measure_idle.sh: no $bin/$program (./dev.sh build makes it)" >&2; exit 2; }
done
work=$(mktemp -d)
xvfb=
trap 'rm -rf "$work"; [ -z "$xvfb" ] || kill $xvfb 2>/dev/null' EXIT

if [ -z "${DISPLAY:-}" ]; then
  display=$((500 + $$ % 400))
  while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
  export DISPLAY=":$display"
fi

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'
}
measure() {  # measure PID WHAT SECONDS
  local ticks_before wakeups_before
  sleep "$settle"
  ticks_before=$(ticks "$1"); wakeups_before=$(wakeups "$1")
  sleep "$3"
  local spent=$(( $(ticks "$1") - ticks_before )) woke=$(( $(wakeups "$1") - wakeups_before ))
  printf '%-10s %-7s %2d s: %4d ticks (%d Hz), %6d wake-ups, %s a second\n' "$program" "$2" "$3" "$spent" \
    "$(getconf CLK_TCK)" "$woke" "$(awk -v w="$woke" -v s="$3" 'BEGIN {printf "%.1f", w / s}')"
}

# CPU time of the whole process so far, in nanoseconds: finer than the ticks.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n}'; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Appends "CPU-MS-A-SECOND WAKE-UPS-A-SECOND" of PID over SECONDS to FILE.
cost_of() {  # cost_of PID SECONDS FILE
  local cpu_before wakeups_before
  cpu_before=$(cpu_ns "$1"); wakeups_before=$(wakeups "$1")
  sleep "$2"
  awk -v c=$(( $(cpu_ns "$1") - cpu_before )) -v w=$(( $(wakeups "$1") - wakeups_before )) -v s="$2" \
    'BEGIN {printf "%.2f %.1f\n", c / 1e6 / s, w / s}' >>"$3"
}
stop() { kill -TERM "$1"; wait "$1" || true; }

for program in polvane polvane386; do
  SDL_AUDIODRIVER=dummy "$bin/$program" >/dev/null 2>&1 </dev/null &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name "^$program\$" | head -n 1)
  measure "$pid" title "$seconds"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key x
  measure "$pid" prompt "$seconds"
  xdotool type 15; xdotool key Return; xdotool type 15; xdotool key Return
  measure "$pid" passes 2
  kill -TERM "$pid"
  wait "$pid" || true
done

for round in $(seq "$rounds"); do
  SDL_AUDIODRIVER=dummy "$bin/polvane_floor_window" 30 >/dev/null 2>&1 </dev/null &
  pid=$!
  timeout 10 xdotool search --sync --name '^polvane floor$' >/dev/null
  sleep "$settle"
  cost_of "$pid" "$seconds" "$work/floor-paced"
  stop "$pid"
  SDL_AUDIODRIVER=dummy "$bin/polvane" --pace 30 >/dev/null 2>&1 </dev/null &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name '^polvane$' | head -n 1)
  sleep "$settle"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key x; xdotool type 15; xdotool key Return; xdotool type 15; xdotool key Return
  sleep "$settle"  # 15 points settle within 30 passes
  cost_of "$pid" "$seconds" "$work/paced"
  stop "$pid"
  "$bin/polvane_title_clock" "$bin/polvane_floor_window" >>"$work/floor-title"
  "$bin/polvane_title_clock" "$bin/polvane" >>"$work/title"
done
column() { cut -d ' ' -f "$1" "$2" | median; }
echo "== beside the floor: medians of $rounds rounds, taken in turns"
awk -v c="$(column 1 "$work/paced")" -v w="$(column 2 "$work/paced")" \
    -v fc="$(column 1 "$work/floor-paced")" -v fw="$(column 2 "$work/floor-paced")" 'BEGIN {
  printf "polvane --pace 30, settled: %.2f ms/s CPU, %.1f wake-ups/s; floor %.2f ms/s, %.1f/s; ratio %.2f / %.2f\n",
         c, w, fc, fw, c / fc, w / fw }'
awk -v t="$(median <"$work/title")" -v f="$(median <"$work/floor-title")" 'BEGIN {
  printf "polvane, exec to the title on the screen: %.0f ms; floor %.0f ms; ratio %.2f\n", t, f, t / f }'
