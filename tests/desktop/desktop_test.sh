#!/usr/bin/env bash
# The real desktop programs in a real X server: pictures compared pixel for
# pixel with the headless machine's, keys typed through the X server, the
# tone recorded through SDL's disk audio driver, and the ways to end.
set -uo pipefail
bin=$1
helpers=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || {
  echo "Xvfb, xdotool or ImageMagick missing: ./dev.sh installs them"; exit 77; }

work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# A display of our own, 1024 x 768 so the window opens at its 1 x size.
display=$((90 + $$ % 400))
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; pkill -P $$ 2>/dev/null; if [ -n "${KEEP_WORK:-}" ]; then echo "work: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display"
export SDL_AUDIODRIVER=dummy

# Starts a program; sets $pid and $window once its window is up.
start() {
  local program=$1; shift
  env "$@" "$bin/$program" >"$work/$program.out" 2>&1 &
  pid=$!
  window=$(timeout 10 xdotool search --sync --name "^$program\$" | head -n 1)
  [ -n "$window" ] || { fail "$program: no window"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null
  sleep 0.3  # a frame or two, so the picture is shown
}
# Waits for the program to end; sets $status.
stop_status() {
  timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null
  wait "$pid"; status=$?
}
headless() {  # headless NAME PROGRAM SCRIPT-LINES...
  local name=$1 program=$2; shift 2
  printf '%s\n' "$@" > "$work/$name.script"
  "$bin/polvane-headless" --program "$program" --script "$work/$name.script" --out "$work/$name" >/dev/null 2>&1
}
# Takes screenshots until the window shows the headless picture, for up to
# five seconds: a loaded machine may need a few frames.
same_picture() {  # same_picture SHOT HEADLESS-PNG WHAT [CROP]
  local crop=${4:-640x480+0+0}
  local differing=""
  convert "$2" -crop "$crop" +repage "$work/b.png"
  for _ in $(seq 25); do
    import -window "$window" "$work/$1.png"
    convert "$work/$1.png" -crop "$crop" +repage "$work/a.png"
    differing=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
    [ "$differing" = "0" ] && break
    sleep 0.2
  done
  if [ "$differing" = "0" ]; then pass "$3"; else fail "$3: $differing pixels differ"; fi
}

# Takes screenshots until one shows a whole polyline, for up to five seconds.
polyline_shown() {  # polyline_shown WHAT
  for _ in $(seq 25); do
    import -window "$window" "$work/polyline.png"
    "$helpers/inspect_capture" polyline "$work/polyline.png" 2>"$work/inspect.err" && { pass "$1"; return; }
    sleep 0.2
  done
  fail "$1: $(cat "$work/inspect.err")"
}

# polvane: the title, a rejected answer, a polyline, the space bar.
headless title polvane wait "snap title"
headless redo polvane wait "keys x" wait "keys abc<Enter>" wait "snap redo"
headless header polvane wait "keys x" wait "keys 5<Enter>5<Enter>" "passes 1" "snap header"
if start polvane; then
  same_picture title "$work/title/title.png" "polvane: title screen"
  xdotool key x; xdotool type abc; xdotool key Return
  same_picture redo "$work/redo/redo.png" "polvane: rejected answer"
  xdotool type 5; xdotool key Return; xdotool type 5; xdotool key Return
  same_picture polyline "$work/header/header.png" "polvane: header" 56x16+0+0
  polyline_shown "polvane: polyline drawn"
  xdotool key space
  stop_status
  [ "$status" = 0 ] && pass "polvane: space bar ends, status 0" || fail "polvane: space bar: status $status"
fi

# polvane386: its title, its polyline, the space bar.
headless title386 polvane386 wait "snap title"
if start polvane386; then
  same_picture title "$work/title386/title.png" "polvane386: title screen"
  xdotool key x; xdotool type 7; xdotool key Return; xdotool type 7; xdotool key Return
  polyline_shown "polvane386: polyline drawn"
  xdotool key space
  stop_status
  [ "$status" = 0 ] && pass "polvane386: space bar ends, status 0" || fail "polvane386: space bar: status $status"
fi

# Ctrl+Break: polvane reports it and waits for a key; polvane386 ends at the next key read.
# At the title, pressing Ctrl is a key press that ends the wait; Break then comes in the editor.
headless break polvane wait "keys <Ctrl>" wait "keys <Ctrl+Break>" wait "snap break"
if start polvane; then
  xdotool key ctrl+Pause
  same_picture break "$work/break/break.png" "polvane: Ctrl+Break"
  xdotool key k
  stop_status
  [ "$status" = 0 ] && pass "polvane: break ends with status 0" || fail "polvane: break: status $status"
fi
if start polvane386; then
  xdotool key x; xdotool type 3; xdotool key ctrl+Pause; xdotool type 4
  stop_status
  [ "$status" = 0 ] && pass "polvane386: Ctrl+Break ends" || fail "polvane386: Ctrl+Break: status $status"
fi

# Ctrl+C in the terminal is the break key.
headless interrupt polvane wait "keys x" wait "keys <Ctrl+Break>" wait "snap interrupted"
if start polvane; then
  xdotool key x
  sleep 0.3
  kill -INT "$pid"
  same_picture interrupted "$work/interrupt/interrupted.png" "polvane: interrupt signal is a break"
  xdotool key k
  stop_status
  [ "$status" = 0 ] && pass "polvane: after the break, status 0" || fail "polvane: interrupt: status $status"
fi

# Closing the window, and a terminate signal, end the program.
for program in polvane polvane386; do
  if start "$program"; then
    "$helpers/close_window" "$window"
    stop_status
    [ "$status" = 0 ] && pass "$program: closing the window ends it" || fail "$program: close: status $status"
  fi
  if start "$program"; then
    xdotool key x
    kill -TERM "$pid"
    stop_status
    [ "$status" = 0 ] && pass "$program: SIGTERM ends it" || fail "$program: SIGTERM: status $status"
  fi
done

# The title tone, recorded by SDL's disk audio driver: pitch and length from the samples.
for case in "polvane 1175.5" "polvane386 1188.4"; do
  set -- $case
  if start "$1" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1.f32"; then
    sleep 0.5
    kill -TERM "$pid"; stop_status
    if "$helpers/inspect_capture" tone "$work/$1.f32" 48000 "$2" 72.1; then pass "$1: title tone"
    else fail "$1: title tone"; fi
  fi
done

# Without a display there is no screen: a report on standard error and status 5.
for case in "polvane Illegal function call" "polvane386 Error 5 at pgm-ctr: 101"; do
  program=${case%% *}; expected=${case#* }
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$bin/$program" >/dev/null 2>"$work/nodisplay.err" </dev/null
  status=$?
  if [ "$status" = 5 ] && grep -q "$expected" "$work/nodisplay.err"; then pass "$program: no display, status 5"
  else fail "$program: no display: status $status, $(tr '\n' ' ' <"$work/nodisplay.err")"; fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
