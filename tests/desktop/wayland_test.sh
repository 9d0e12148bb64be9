#!/usr/bin/env bash
# The real desktop programs under weston's headless backend, with no X
# server of their own: a compositor without a seat, where SDL's Wayland
# driver cannot start, and the same compositor with Xwayland, where the
# window opens through X11 instead. Then weston's X11 backend, in an Xvfb,
# for a compositor with a seat and SDL's Wayland driver.
#
#   wayland_test.sh BIN_DIR
set -uo pipefail
bin=$1
command -v weston >/dev/null && command -v Xwayland >/dev/null && command -v Xvfb >/dev/null &&
  command -v xdotool >/dev/null && command -v import >/dev/null || {
  echo "weston, Xwayland, Xvfb, xdotool or ImageMagick missing: ./dev.sh installs them"; exit 77; }

source "$(dirname "$0")/harness.sh"

# Each compositor has a runtime folder of its own; sets $compositor and
# exports what a client needs to find it.
start_weston() {  # start_weston NAME BACKEND [WESTON-OPTIONS...]
  local name=$1 backend=$2; shift 2
  export XDG_RUNTIME_DIR=$work/$name
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend="$backend" --socket=polvane-test --idle-time=0 "$@" >"$work/$name.log" 2>&1 &
  compositor=$!
  stopped_at_exit+=("$compositor")
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/polvane-test" ] && break; sleep 0.05; done
  export WAYLAND_DISPLAY=polvane-test
}

export SDL_AUDIODRIVER=dummy
export POLVANE_NO_MESSAGE_BOX=1

# A compositor without a seat and no X server: no screen, said in one report, status 5.
start_weston seatless headless-backend.so
for case in "polvane Illegal function call" "polvane386 Error 5 at pgm-ctr: 101"; do
  program=${case%% *}; expected=${case#* }
  env -u DISPLAY timeout 10 "$bin/$program" >/dev/null 2>"$work/seatless.err" </dev/null
  status=$?
  if [ "$status" = 5 ] && grep -q "no seat" "$work/seatless.err" && grep -q "$expected" "$work/seatless.err" &&
    ! grep -q -i -e plugin -e decoration "$work/seatless.err"; then pass "$program: a compositor without a seat, status 5"
  else fail "$program: a compositor without a seat: status $status, $(tr '\n' ' ' <"$work/seatless.err")"; fi
done

# The same compositor stopped, so it never answers: the program waits for it, and a terminate,
# hang-up or interrupt signal still ends it within a second, with status 0.
kill -STOP "$compositor"
for signal in TERM HUP INT; do
  env -u DISPLAY "$bin/polvane" >/dev/null 2>"$work/stopped.err" </dev/null &
  pid=$!
  connecting || fail "polvane: no connection to the stopped compositor"
  kill -"$signal" "$pid"
  ended_within 1
  [ "$status" = 0 ] && pass "polvane: a compositor that never answers, SIG$signal ends it, status 0" ||
    fail "polvane: a compositor that never answers, SIG$signal: status $status, $(cat "$work/stopped.err")"
done
kill -KILL "$compositor"

# The same compositor with Xwayland, which weston starts for the first X
# client and names in its log. SDL's Wayland driver is passed over for it.
start_xwayland() {
  start_weston "xwayland$1" headless-backend.so --xwayland
  local name=""
  for _ in $(seq 100); do
    name=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/xwayland$1.log")
    [ -n "$name" ] && break
    sleep 0.05
  done
  export DISPLAY=$name
}

# Starts a program; sets $pid and $window once its window is up.
start() {  # start PROGRAM
  "$bin/$1" >/dev/null 2>"$work/$1.err" </dev/null &
  pid=$!
  window=$(window_of "$pid" "$1")
  [ -n "$window" ] || { fail "$1: no window"; kill -KILL "$pid" 2>/dev/null; wait "$pid"; return 1; }
}
# The window shows the picture within five seconds.
shows() {  # shows PNG
  for _ in $(seq 25); do
    timeout 5 import -window "$window" "$work/shot.png" 2>/dev/null &&
      [ "$(compare -metric AE "$work/shot.png" "$1" null: 2>&1)" = 0 ] && return 0
    sleep 0.2
  done
  return 1
}
headless() {  # headless NAME PROGRAM SCRIPT-LINES...
  local name=$1 program=$2; shift 2
  printf '%s\n' "$@" >"$work/$name.script"
  "$bin/polvane-headless" --program "$program" --script "$work/$name.script" --out "$work/$name" >/dev/null 2>&1
}

headless title polvane wait "snap title"
headless redo polvane wait "keys x" wait "keys abc<Enter>" wait "snap redo"
headless title386 polvane386 wait "snap title"

start_xwayland 1
# The title and its wait, keys typed through the X server, a terminate
# signal, and nothing on standard error on the way.
if start polvane; then
  shows "$work/title/title.png" && pass "polvane: title screen" || fail "polvane: title screen"
  # A key before the title's wait began would not end it: Shift until it has.
  for _ in $(seq 25); do
    xdotool key shift
    sleep 0.2
    shows "$work/title/title.png" || break
  done
  xdotool type abc; xdotool key Return
  shows "$work/redo/redo.png" && pass "polvane: keys reach it" || fail "polvane: keys"
  kill -TERM "$pid"; ended_within 10
  [ "$status" = 0 ] && [ ! -s "$work/polvane.err" ] && pass "polvane: terminated, status 0, nothing on standard error" ||
    fail "polvane: terminated: status $status, $(cat "$work/polvane.err")"
fi
if start polvane386; then
  shows "$work/title386/title.png" && pass "polvane386: title screen" || fail "polvane386: title screen"
  kill -TERM "$pid"; ended_within 10
  [ "$status" = 0 ] && [ ! -s "$work/polvane386.err" ] && pass "polvane386: terminated, status 0, nothing on standard error" ||
    fail "polvane386: terminated: status $status, $(cat "$work/polvane386.err")"
fi

# The compositor goes away, and its Xwayland with it: one line and status 5 within a second.
for program in polvane polvane386; do
  start_xwayland "-$program"
  if start "$program"; then
    title=title; [ "$program" = polvane386 ] && title=title386
    shows "$work/$title/title.png" || fail "$program: no title before the compositor goes"
    { kill -KILL "$compositor"; wait "$compositor"; } 2>/dev/null
    ended_within 1
    [ "$status" = 5 ] && [ "$(wc -l <"$work/$program.err")" = 1 ] && grep -q "^$program: lost the display" "$work/$program.err" &&
      pass "$program: compositor gone, status 5" || fail "$program: compositor gone: status $status, $(cat "$work/$program.err")"
  fi
done

# A compositor with a seat: the window on SDL's Wayland driver, its title's
# green line on the compositor's output, and the compositor killed.
for program in polvane polvane386; do
  number=$((500 + RANDOM % 400))
  while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb-$program.log" 2>&1 &
  stopped_at_exit+=($!)
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
  DISPLAY=":$number" start_weston "seat-$program" x11-backend.so --use-pixman --width=800 --height=600
  env -u DISPLAY "$bin/$program" >/dev/null 2>"$work/$program.err" </dev/null &
  pid=$!
  shown=0
  for _ in $(seq 50); do
    DISPLAY=":$number" timeout 5 import -window root "$work/output.png" 2>/dev/null &&
      [ "$(convert "$work/output.png" -fill black +opaque "rgb(85,255,85)" -format '%[fx:maxima]' info:)" != 0 ] &&
      { shown=1; break; }
    sleep 0.1
  done
  [ "$shown" = 1 ] && pass "$program: title on a compositor with a seat" || fail "$program: no title on a compositor with a seat"
  { kill -KILL "$compositor"; wait "$compositor"; } 2>/dev/null
  ended_within 1
  [ "$status" = 5 ] && [ "$(wc -l <"$work/$program.err")" = 1 ] &&
    grep -q "^$program: lost the display: the Wayland compositor" "$work/$program.err" &&
    pass "$program: Wayland compositor gone, status 5" ||
    fail "$program: Wayland compositor gone: status $status, $(cat "$work/$program.err")"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
