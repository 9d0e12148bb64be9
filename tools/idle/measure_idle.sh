#!/usr/bin/env bash
# What a waiting program costs: CPU ticks and wake-ups of the whole process
# over a stretch at the title screen and at the prompt, for each program, and,
# to show the meter reads what it should, two seconds of the passes.
#
#   measure_idle.sh BIN_DIR [SECONDS]
#
# Runs under the current X display, or under an Xvfb of its own when there
# is none. SDL's dummy audio driver stands in for a sound card, so an open
# audio device would show in the figures.
set -euo pipefail
bin=$1
seconds=${2:-10}
settle=2  # the title's tone and the audio device's linger are over by then

if [ -z "${DISPLAY:-}" ]; then
  display=$((500 + $$ % 400))
  while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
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
