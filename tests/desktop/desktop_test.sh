#!/usr/bin/env bash
# The real desktop programs in a real X server with a window manager:
# pictures compared pixel for pixel with the headless machine's, keys typed
# through the X server, the tone recorded through SDL's disk audio driver,
# the window's own keys and options, and the ways to end, polite or not.
#
#   desktop_test.sh BIN_DIR HELPERS_DIR ICON_PNG
set -uo pipefail
bin=$1
helpers=$2
icon=$3
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null &&
  command -v openbox >/dev/null && command -v xprop >/dev/null || {
  echo "Xvfb, xdotool, ImageMagick, openbox or xprop missing: ./dev.sh installs them"; exit 77; }

source "$(dirname "$0")/harness.sh"
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# The window manager's own key bindings would take PrtSc and others first, as
# a desktop may; the tests want the window to see every key.
cat >"$work/openbox-rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard></openbox_config>
EOF


# Starts an X server of its own, WIDTHxHEIGHT, with a window manager unless
# told "bare"; prints its display name. Sets $server to the server's pid.
start_x() {  # start_x SIZE [bare]
  local number=$((90 + RANDOM % 400))
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  # No key repeats: a loaded machine may be slow to send a key's release. No
  # reset when the last client leaves: a probe's leaving must not refuse the
  # window manager that connects next.
  Xvfb ":$number" -screen 0 "${1}x24" -nolisten tcp -noreset -ardelay 60000 -arinterval 60000 \
    >"$work/xvfb-$number.log" 2>&1 &
  server=$!
  stopped_at_exit+=("$server")
  # A loaded machine may take seconds to bring either up; a test on a desktop
  # without its window manager would measure the wrong thing, so none runs.
  for _ in $(seq 400); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
  # Another test's server may have taken the number meanwhile: ours must be the one listening.
  [ -e "/tmp/.X11-unix/X$number" ] && kill -0 "$server" 2>/dev/null ||
    { fail "Xvfb :$number did not start: $(cat "$work/xvfb-$number.log")"; exit 1; }
  if [ "${2:-}" != bare ]; then
    local managing="" manager
    for _ in 1 2 3; do
      DISPLAY=":$number" openbox --sm-disable --config-file "$work/openbox-rc.xml" >>"$work/openbox-$number.log" 2>&1 &
      manager=$!
      stopped_at_exit+=("$manager")
      for _ in $(seq 400); do
        kill -0 "$manager" 2>/dev/null || break
        DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && managing=yes && break
        sleep 0.05
      done
      [ -n "$managing" ] && kill -0 "$manager" 2>/dev/null && break
      managing=""
    done
    [ -n "$managing" ] || { fail "openbox on :$number did not start: $(cat "$work/openbox-$number.log")"; exit 1; }
  fi
  display_name=":$number"
}

# The main display: 1024 x 768, so the window opens at its 1 x size.
start_x 1024x768
export DISPLAY=$display_name
export SDL_AUDIODRIVER=dummy
# The report box waits for a person; one test below lets it come.
export POLVANE_NO_MESSAGE_BOX=1

# Starts a program; sets $pid and $window once its window is up. Its
# standard error goes to $work/PROGRAM.err, or to the descriptor $stderr_fd
# names. The settings are env's.
start() {  # start PROGRAM [NAME=VALUE | -u NAME ...] [-- ARGUMENTS...]
  local program=$1; shift
  local settings=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local err=${stderr_fd:-}
  [ -n "$err" ] || exec {err}>"$work/$program.err"
  env "${settings[@]}" "$bin/$program" "$@" >"$work/$program.out" 2>&"$err" &
  pid=$!
  [ -n "${stderr_fd:-}" ] || exec {err}>&-
  started=$program
  window=$(window_of "$pid" "$program")
  [ -n "$window" ] || { fail "$program: no window"; kill -KILL "$pid" 2>/dev/null; wait "$pid"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null
  # The title is up, and its tone over, before the test types at it.
  for _ in $(seq 50); do
    timeout 5 import -window "$window" "$work/started.png" 2>/dev/null &&
      [ "$(convert "$work/started.png" -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ] && break
    sleep 0.1
  done
  sleep 0.3
}
# Whether the window shows something else than the title it started with.
title_gone() {
  timeout 5 import -window "$window" "$work/left.png" 2>/dev/null &&
    [ "$(compare -metric AE "$work/left.png" "$work/started.png" null: 2>&1)" != 0 ]
}
# Leaves the title screen with Shift, a key-down without a keystroke, pressed
# until the screen changes: a press that comes before the title's wait began
# does not end it, and a loaded machine may be late to begin it.
leave_title() {
  for _ in $(seq 25); do
    xdotool key shift
    sleep 0.2
    title_gone && return 0
  done
  fail "the title screen did not end"
  return 1
}
# Waits for the program to end; sets $status.
stop_status() {
  timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null
  wait "$pid"; status=$?
  # A sanitizer's report is the failure's whole story: kept in the log before the next start.
  grep -q "^WARNING: ThreadSanitizer\|^==[0-9]*==ERROR" "$work/${started:-}.err" 2>/dev/null &&
    cat "$work/$started.err" >&2
  return 0
}
headless() {  # headless NAME PROGRAM SCRIPT-LINES...
  local name=$1 program=$2; shift 2
  printf '%s\n' "$@" > "$work/$name.script"
  "$bin/polvane-headless" --program "$program" --script "$work/$name.script" --out "$work/$name" >/dev/null 2>&1
}
# Takes screenshots until the window shows the headless picture, for up to
# five seconds: a loaded machine may need a few frames.
# A crop of the picture, and where that crop lies in the window when not in the same place.
same_picture() {  # same_picture SHOT HEADLESS-PNG WHAT [CROP [OFFSET]]
  local crop=${4:-640x480+0+0}
  local window_crop=$crop
  [ -n "${5:-}" ] && window_crop="${crop%%+*}$5"
  local differing=""
  convert "$2" -crop "$crop" +repage "$work/b.png"
  for _ in $(seq 25); do
    timeout 5 import -window "$window" "$work/$1.png"
    convert "$work/$1.png" -crop "$window_crop" +repage "$work/a.png"
    differing=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
    [ "$differing" = "0" ] && break
    sleep 0.2
  done
  if [ "$differing" = "0" ]; then pass "$3"; else fail "$3: $differing pixels differ"; fi
}

# Shrunk below one window pixel a pixel, the window shows the headless picture as a linear
# filter shrinks it to the same size, within 30 % in every pixel: no row or column of it dropped,
# every character readable, every line unbroken. For up to five seconds, as same_picture.
shrunk_picture() {  # shrunk_picture HEADLESS-PNG WHAT
  local differing="" width height shown
  for _ in $(seq 25); do
    timeout 5 import -window "$window" "$work/shrunk.png"
    read -r width height <<<"$(identify -format '%w %h' "$work/shrunk.png")"
    # Where the picture lies in the window: as large as fits at 4:3, centred.
    shown=$(awk -v w="$width" -v h="$height" 'BEGIN { if (w * 480 > h * 640) { pw = int(640 * h / 480); ph = h }
              else { pw = w; ph = int(480 * w / 640) } printf "%dx%d+%d+%d", pw, ph, int((w - pw) / 2), int((h - ph) / 2) }')
    convert "$work/shrunk.png" -crop "$shown" +repage "$work/a.png"
    convert "$1" -filter Triangle -resize "${shown%%+*}!" "$work/b.png"
    differing=$(compare -metric AE -fuzz 30% "$work/a.png" "$work/b.png" null: 2>&1)
    [ "$differing" = 0 ] && break
    sleep 0.2
  done
  if [ "$differing" = 0 ]; then pass "$2"; else fail "$2: $differing pixels of $shown differ by more than 30 %"; fi
}

# Takes screenshots until one shows a whole polyline, for up to five seconds.
polyline_shown() {  # polyline_shown WHAT
  for _ in $(seq 25); do
    timeout 5 import -window "$window" "$work/polyline.png"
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
  leave_title; xdotool type abc; xdotool key Return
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
  leave_title; xdotool type 7; xdotool key Return; xdotool type 7; xdotool key Return
  polyline_shown "polvane386: polyline drawn"
  xdotool key space
  stop_status
  [ "$status" = 0 ] && pass "polvane386: space bar ends, status 0" || fail "polvane386: space bar: status $status"
fi

# A printable key leaves the title as one key, however late its character follows its key-down:
# the prompt after it stands empty. On a busy machine: a busy loop on the program's core.
core=$(taskset -cp $$ | sed 's/.*: //; s/[,-].*//')
taskset -c "$core" sh -c 'while :; do :; done' &
busy=$!
stopped_at_exit+=("$busy")
for program in polvane polvane386; do
  headless "prompt-$program" "$program" wait "keys <Shift>" wait "snap prompt"
  for key in 3 x 3 x 3 x; do
    start "$program" || continue
    taskset -a -cp "$core" "$pid" >/dev/null
    xdotool type "$key"
    # A key that came before the title's wait began is kept for the prompt, as the PC kept it: Shift ends the wait then.
    left=""
    for _ in $(seq 25); do title_gone && left=yes && break; sleep 0.2; done
    [ -n "$left" ] || leave_title
    same_picture prompt "$work/prompt-$program/prompt.png" "$program: '$key' leaves the title, on a busy core, and the prompt stands empty"
    kill -TERM "$pid"; stop_status
  done
done
kill "$busy"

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
  leave_title; xdotool type 3; xdotool key ctrl+Pause; xdotool type 4
  stop_status
  [ "$status" = 0 ] && pass "polvane386: Ctrl+Break ends" || fail "polvane386: Ctrl+Break: status $status"
fi

# Ctrl+C in the terminal is the break key.
headless interrupt polvane wait "keys x" wait "keys <Ctrl+Break>" wait "snap interrupted"
if start polvane; then
  leave_title
  kill -INT "$pid"
  same_picture interrupted "$work/interrupt/interrupted.png" "polvane: interrupt signal is a break"
  xdotool key k
  stop_status
  [ "$status" = 0 ] && pass "polvane: after the break, status 0" || fail "polvane: interrupt: status $status"
fi

# Closing the window, and a terminate signal, end the program.
for program in polvane polvane386; do
  if start "$program"; then
    "$helpers/x_window" close "$window"
    stop_status
    [ "$status" = 0 ] && pass "$program: closing the window ends it" || fail "$program: close: status $status"
  fi
  # Hang-up (the terminal went away) ends it like terminate.
  for signal in TERM HUP; do
    if start "$program"; then
      xdotool key x
      kill -"$signal" "$pid"
      stop_status
      [ "$status" = 0 ] && pass "$program: SIG$signal ends it" || fail "$program: SIG$signal: status $status"
    fi
  done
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

# ---- The window as a person meets it.

# Whole pictures only: during the passes of a settled polyline, every grab
# shows the line unbroken from top to bottom.
if start polvane; then
  leave_title; xdotool type 15; xdotool key Return; xdotool type 15; xdotool key Return
  polyline_shown "polvane: 15 points drawn"
  broken=0
  for shot in $(seq 40); do
    timeout 5 import -window "$window" "$work/whole.png"
    "$helpers/inspect_capture" polyline "$work/whole.png" 2>>"$work/whole.err" || broken=$((broken + 1))
  done
  [ "$broken" = 0 ] && pass "polvane: 40 grabs during the passes, each line whole" ||
    fail "polvane: $broken of 40 grabs show a broken line: $(sort -u "$work/whole.err" | head -n 3 | tr '\n' ' ')"

  # Minimised, the passes wait instead of burning a core; shown again, they go on.
  xdotool windowminimize --sync "$window"
  sleep 0.5
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat"); sleep 2; after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  [ $((after - before)) -le 20 ] && pass "polvane: minimised, the passes wait ($((after - before)) ticks in 2 s)" ||
    fail "polvane: minimised, $((after - before)) ticks of CPU in 2 s"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"
  polyline_shown "polvane: shown again, the passes go on"
  xdotool key space
  stop_status
  [ "$status" = 0 ] && pass "polvane: space after the minimised passes, status 0" || fail "polvane: status $status"
fi

# --pace P holds the passes to P a second. A grab unlike the one before shows a pass made
# between the two, so grabs over T seconds change at most P·T + 3 times: a pass for each period,
# and one each for a pass shown late, one begun before the grabs and one that caught up. And 550
# random points take 25 passes or more to settle, half a minute at 1 a second, where unpaced they
# settle within a second of the first pass: the picture still changes after the first seconds.
# Bounded from above only: a busy machine makes fewer passes, never more.
pace=1
if start polvane -- --pace "$pace"; then
  leave_title; xdotool type 500; xdotool key Return; xdotool type 500; xdotool key Return
  polyline_shown "polvane --pace $pace: 550 points drawn"
  changes=0; changed_at_ms=0; previous=""
  began=$(date +%s%N)
  # For 3 s, and on until a change after 1.5 s, for up to 15 s.
  while :; do
    # A grab that failed is left out: it would count as two changes.
    grab=$(timeout 5 import -window "$window" -depth 8 rgb:- | md5sum) || grab=""
    elapsed_ms=$((($(date +%s%N) - began) / 1000000))
    if [ -n "$grab" ] && [ -n "$previous" ] && [ "$grab" != "$previous" ]; then
      changes=$((changes + 1)); changed_at_ms=$elapsed_ms
    fi
    [ -n "$grab" ] && previous=$grab
    { [ "$elapsed_ms" -ge 3000 ] && [ "$changed_at_ms" -ge 1500 ]; } || [ "$elapsed_ms" -ge 15000 ] && break
  done
  most=$((pace * elapsed_ms / 1000 + 3))
  seen="$changes changes in $elapsed_ms ms of grabs, the last by $changed_at_ms ms"
  if [ "$changes" -gt "$most" ]; then
    fail "polvane --pace $pace: $seen, more than $most"
  elif [ "$changed_at_ms" -lt 1500 ]; then
    fail "polvane --pace $pace: $seen: the polyline settled, its passes ahead of the pace"
  else
    pass "polvane --pace $pace: $seen, at most $most"
  fi
  xdotool key space
  stop_status
fi

# Alt+Enter is the window's: fullscreen at the desktop's size, the picture
# in whole pixels, centred on black, and the program never sees the key.
headless counting polvane wait "keys x" wait "keys 5<Enter>9<Enter>" "passes 1" "snap counting"
if start polvane; then
  leave_title; xdotool type 5; xdotool key Return; xdotool type 9; xdotool key Return
  same_picture counting "$work/counting/counting.png" "polvane: header of 5 points" 56x16+0+0
  xdotool key alt+Return
  for _ in $(seq 25); do [ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" = 1024 ] && break; sleep 0.2; done
  size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
  [ "$size" = 1024x768 ] && pass "polvane: Alt+Enter goes fullscreen" || fail "polvane: Alt+Enter: window is $size"
  same_picture fullscreen "$work/counting/counting.png" "polvane: fullscreen header, centred" 56x16+0+0 +192+144
  timeout 5 import -window "$window" "$work/full.png"
  border=$(convert "$work/full.png" -fill black -draw "rectangle 192,144 831,623" -format '%[fx:maxima]' info:)
  [ "$border" = 0 ] && pass "polvane: fullscreen border black" || fail "polvane: fullscreen border not black ($border)"
  xdotool key alt+Return
  for _ in $(seq 25); do [ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" = 640 ] && break; sleep 0.2; done
  size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
  [ "$size" = 640x480 ] && pass "polvane: Alt+Enter again, back to the window" || fail "polvane: back: window is $size"
  # Had the program seen Alt+Enter, a keystroke, it would have moved on to the next count.
  same_picture counting "$work/counting/counting.png" "polvane: Alt+Enter never reached the program" 56x16+0+0
  xdotool key space
  stop_status
fi

# PrtSc saves the screen as the headless machine has it, into the XDG
# pictures folder where there is one, else the home folder.
headless shot polvane386 wait "snap title"
for place in pictures home; do
  home="$work/home-$place"; mkdir -p "$home/.config"
  saved_in=$home
  if [ "$place" = pictures ]; then
    mkdir -p "$home/Bilder"; saved_in="$home/Bilder"
    echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$home/.config/user-dirs.dirs"
  fi
  if start polvane386 HOME="$home" XDG_CONFIG_HOME="$home/.config"; then
    sleep 0.3
    xdotool key Print
    for _ in $(seq 25); do ls "$saved_in"/polvane386-*.png >/dev/null 2>&1 && break; sleep 0.2; done
    shot=$(ls "$saved_in"/polvane386-*.png 2>/dev/null | head -n 1)
    if [ -n "$shot" ] && [[ "$(basename "$shot")" =~ ^polvane386-[0-9]{8}-[0-9]{6}\.png$ ]] &&
       [ "$(compare -metric AE "$shot" "$work/shot/title.png" null: 2>&1)" = 0 ] &&
       identify -format '%r' "$shot" | grep -q PseudoClass && grep -qF "$shot" "$work/polvane386.err"; then
      pass "polvane386: PrtSc saves the screen exactly, in the $place folder"
    else
      fail "polvane386: PrtSc into the $place folder: '${shot:-nothing}', $(cat "$work/polvane386.err")"
    fi
    # The key made no key-down: the title still waits.
    sleep 0.3
    kill -0 "$pid" 2>/dev/null && same_picture shot "$work/shot/title.png" "polvane386: PrtSc never reached the program"
    kill -TERM "$pid"; stop_status
  fi
done

# The icon is the installed drawing; the pointer is hidden over the window;
# the window is never made smaller than the screen where there is room.
if start polvane; then
  check "polvane: the window carries the icon" "$helpers/x_window" icon "$window" "$icon"
  xdotool mousemove --window "$window" 320 240; sleep 0.3
  check "polvane: no pointer over the window" "$helpers/x_window" cursor
  xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 640 by 480" &&
    pass "polvane: smallest size 640 x 480" || fail "polvane: no minimum size: $(xprop -id "$window" WM_NORMAL_HINTS)"
  kill -TERM "$pid"; stop_status
fi

# A start without a sound card says nothing: no library chatter.
if start polvane -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR; then
  sleep 0.5
  kill -TERM "$pid"; stop_status
  [ "$status" = 0 ] && [ ! -s "$work/polvane.err" ] && pass "polvane: a quiet start" ||
    fail "polvane: start said: $(head -n 3 "$work/polvane.err" | tr '\n' ' ')"
fi

# Started with no terminal, polvane386's report also comes in a box once the window has gone,
# titled with the program's name. Sets $box, and $box_processes to the program's children then.
report_box() {  # report_box [NAME=VALUE ...]
  start polvane386 -u POLVANE_NO_MESSAGE_BOX "$@" || return 1
  leave_title; xdotool type 29790; xdotool key Return; xdotool type 29790; xdotool key Return
  box=""
  for _ in $(seq 50); do
    # The window tree lists the box by its title; the program's window is gone by then.
    box=$(xwininfo -root -tree | awk -v gone="$(printf '0x%x' "$window")" '/"polvane386":/ && $1 != gone {print $1; exit}')
    [ -n "$box" ] && break; sleep 0.2
  done
  box_processes=$(pgrep -P "$pid" | tr '\n' ' ')
  [ -n "$box" ] || { fail "polvane386: no report box"; return 1; }
}
# None of the box's processes is left.
box_gone() {
  local left
  for _ in $(seq 30); do
    left=""
    for process in $box_processes; do kill -0 "$process" 2>/dev/null && left+="$process "; done
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  return 1
}
# Return closes it and the status is the error's, the report on standard error too.
if report_box; then
  pass "polvane386: the report comes in a box of its own"
  xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key Return
  stop_status
  [ "$status" = 6 ] && grep -q "^Error 6 at pgm-ctr: 503" "$work/polvane386.err" &&
    pass "polvane386: Return closes the box, status 6, the report on standard error too" ||
    fail "polvane386: after the box: status $status, $(cat "$work/polvane386.err")"
fi
# With standard error on a pipe whose reader is gone, the report written there is lost, and the
# box still comes: Return closes it, status 6.
exec {broken}> >(:)
wait "$!" 2>/dev/null
if stderr_fd=$broken report_box; then
  xdotool windowfocus --sync "$box" 2>/dev/null; xdotool key Return
  stop_status
  [ "$status" = 6 ] && pass "polvane386: standard error on a broken pipe: the box, status 6" ||
    fail "polvane386: standard error on a broken pipe: status $status after the box"
fi
exec {broken}>&-
# A terminate, hang-up or interrupt signal closes the box and ends the program with the
# report's status; killed outright, the program takes its box with it.
for signal in TERM HUP INT KILL; do
  report_box || continue
  [ -n "$box_processes" ] || fail "polvane386: the box's process was not found"
  kill -"$signal" "$pid"
  stop_status
  expected=6; [ "$signal" = KILL ] && expected=137
  if [ "$status" = "$expected" ] && box_gone && grep -q "^Error 6 at pgm-ctr: 503" "$work/polvane386.err"; then
    pass "polvane386: SIG$signal while the box shows: status $status, the box gone"
  else
    fail "polvane386: SIG$signal while the box shows: status $status, its processes ${box_processes:-none}"
    for process in $box_processes; do kill -KILL "$process" 2>/dev/null; done
  fi
done

# Destroyed from outside, or its process killed, the box is closed: it never comes back in
# another form (zenity, where it is installed, stands in here), and the program ends with the
# report's status.
mkdir -p "$work/zenity-bin"
printf '#!/bin/sh\ntouch "%s"\nexec sleep 60\n' "$work/zenity-came" >"$work/zenity-bin/zenity"
chmod +x "$work/zenity-bin/zenity"
for how in destroyed killed; do
  rm -f "$work/zenity-came"
  report_box PATH="$work/zenity-bin:$PATH" || continue
  if [ "$how" = destroyed ]; then "$helpers/x_window" destroy "$box"; else kill -KILL $box_processes; fi
  stop_status
  if [ "$status" = 6 ] && [ ! -e "$work/zenity-came" ] && grep -q "^Error 6 at pgm-ctr: 503" "$work/polvane386.err"; then
    pass "polvane386: the box $how, it does not come back, status 6"
  else
    fail "polvane386: the box $how: status $status, $([ -e "$work/zenity-came" ] && echo "it came back")"
  fi
done

# A signal sent again and again while the program ends asks for what is already happening:
# never its default action.
for signal in TERM HUP INT; do
  for program in polvane polvane386; do
    if start "$program"; then
      while kill -"$signal" "$pid" 2>/dev/null; do sleep 0.001; done
      stop_status
      [ "$status" = 0 ] && pass "$program: SIG$signal sent every millisecond: status 0" ||
        fail "$program: SIG$signal sent every millisecond: status $status"
    fi
  done
done

# Signals in the middle of the passes, again and again: each run ends cleanly
# (under ThreadSanitizer this is where a racy hand-over would show).
ended=0
unclean=""
for round in $(seq 10); do
  program=polvane; [ $((round % 2)) = 0 ] && program=polvane386
  if start "$program"; then
    leave_title; xdotool type 9; xdotool key Return; xdotool type 9; xdotool key Return
    sleep 0.$((RANDOM % 5 + 1))
    kill -TERM "$pid"
    stop_status
    if [ "$status" = 0 ] && [ ! -s "$work/$program.err" ]; then
      ended=$((ended + 1))
    else
      unclean+=" [round $round, $program: status $status, said: $(head -c 300 "$work/$program.err" | tr '\n' ' ')]"
    fi
  fi
done
[ "$ended" = 10 ] && pass "10 terminate signals during the passes, each a clean end" ||
  fail "terminate during the passes: $ended of 10 ended cleanly:$unclean"

# The window destroyed from outside: one line and status 5, no X error.
if start polvane; then
  leave_title; xdotool type 5; xdotool key Return; xdotool type 5; xdotool key Return; sleep 0.3
  "$helpers/x_window" destroy "$window"
  stop_status
  [ "$status" = 5 ] && [ "$(wc -l <"$work/polvane.err")" = 1 ] && grep -q "^polvane: lost the display" "$work/polvane.err" &&
    pass "polvane: window destroyed, status 5" || fail "polvane: window destroyed: status $status, $(cat "$work/polvane.err")"
fi

# Options: the scale and fullscreen asked for, never beyond the desktop.
start_x 1600x1200
for case in "1280x960" "640x480 --scale 1" "1280x960 --scale 3" "1600x1200 --fullscreen"; do
  set -- $case
  expected=$1; shift
  if DISPLAY=$display_name start polvane386 -- "$@"; then
    for _ in $(seq 25); do
      size=$(DISPLAY=$display_name xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
      [ "$size" = "$expected" ] && break; sleep 0.2
    done
    [ "$size" = "$expected" ] && pass "polvane386 ${*:-(no options)}: $size" || fail "polvane386 $*: $size, not $expected"
    kill -TERM "$pid"; stop_status
  fi
done

# A desktop smaller than the screen: the whole picture, scaled down.
start_x 600x400 bare
if DISPLAY=$display_name start polvane386; then
  DISPLAY=$display_name timeout 5 import -window "$window" "$work/small.png"
  size=$(identify -format '%wx%h' "$work/small.png")
  # The picture's content, scaled by 3/4, within a pixel or two of where the scaling puts its rows and columns.
  box=$(convert "$work/small.png" -format '%@' info: | tr 'x+' '  ')
  expected_box=$(convert "$work/shot/title.png" -format '%@' info: | tr 'x+' '  ')
  close=$(awk -v a="$box" -v b="$expected_box" 'BEGIN { split(a, x, " "); split(b, y, " "); ok = 1
            for (i = 1; i <= 4; i++) { d = x[i] - y[i] * 3 / 4; if (d < -4 || d > 4) ok = 0 } print ok }')
  [ "$size" = 480x360 ] && [ "$close" = 1 ] && pass "polvane386: small desktop, all of it at 480 x 360" ||
    fail "polvane386: small desktop: window $size, picture in $box, expected 480x360 and $expected_box"
  DISPLAY=$display_name shrunk_picture "$work/shot/title.png" "polvane386: small desktop, the title shrunk whole"
  ! DISPLAY=$display_name xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size" &&
    pass "polvane386: small desktop, no minimum size" || fail "polvane386: small desktop has a minimum size"
  kill -TERM "$pid"; stop_status
fi

# Small desktops with a window manager: the window and its frame stay on the desktop, and the
# window keeps the picture's shape, so the whole picture is in it.
for desktop in 640x480 700x490 800x600; do
  start_x "$desktop"
  if DISPLAY=$display_name start polvane; then
    placed=""
    for _ in $(seq 75); do
      read -r x y width height <<<"$(DISPLAY=$display_name xwininfo -id "$window" |
        awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $2}
             /Height:/ {h = $2} END {print x, y, w, h}')"
      read -r left right top bottom <<<"$(DISPLAY=$display_name xprop -id "$window" _NET_FRAME_EXTENTS |
        sed 's/.*= //; s/,//g')"
      placed="window ${width}x${height}+${x}+${y}, frame ${left:-?} ${right:-?} ${top:-?} ${bottom:-?}"
      [ -n "${bottom:-}" ] && [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
        [ $((x + width + right)) -le "${desktop%x*}" ] && [ $((y + height + bottom)) -le "${desktop#*x}" ] &&
        [ $((width * 3 - height * 4)) -ge -4 ] && [ $((width * 3 - height * 4)) -le 4 ] && break
      placed="$placed: off the desktop or not 4:3"
      sleep 0.2
    done
    case "$placed" in
      *": off the desktop or not 4:3") fail "polvane on a $desktop desktop: $placed; openbox: $(cat "$work/openbox-${display_name#:}.log")" ;;
      *) pass "polvane on a $desktop desktop: $placed, all on it" ;;
    esac
    # Shrunk, filtered; at 1 x, the sharp pixels.
    if [ "$width" -lt 640 ]; then
      DISPLAY=$display_name shrunk_picture "$work/title/title.png" "polvane on a $desktop desktop: the title shrunk whole"
    else
      DISPLAY=$display_name same_picture title "$work/title/title.png" "polvane on a $desktop desktop: the title pixel for pixel"
    fi
    kill -TERM "$pid"; stop_status
  fi
  kill "$server" 2>/dev/null
done

# The X server goes away during the passes: one line and status 5, at once.
for program in polvane polvane386; do
  start_x 1024x768 bare
  lost=$server
  if DISPLAY=$display_name start "$program"; then
    DISPLAY=$display_name leave_title; DISPLAY=$display_name xdotool type 5
    DISPLAY=$display_name xdotool key Return; DISPLAY=$display_name xdotool type 5
    DISPLAY=$display_name xdotool key Return
    DISPLAY=$display_name polyline_shown "$program: passes on the display about to go"
    { kill -KILL "$lost"; wait "$lost"; } 2>/dev/null
    stop_status
    [ "$status" = 5 ] && [ "$(wc -l <"$work/$program.err")" = 1 ] && grep -q "^$program: lost the display" "$work/$program.err" &&
      pass "$program: X server gone, status 5" || fail "$program: X server gone: status $status, $(cat "$work/$program.err")"
  fi
done

# A display that never answers, the X server stopped before the program reached it or at the
# title: a terminate, hang-up or interrupt signal still ends the program within a second, with
# status 0, as each ends it (or breaks, the break's end) on a display that answers.
for moment in start title; do
  for signal in TERM HUP INT; do
    for program in polvane polvane386; do
      start_x 1024x768 bare
      stopped=$server
      if [ "$moment" = start ]; then
        kill -STOP "$stopped"
        DISPLAY=$display_name "$bin/$program" >/dev/null 2>"$work/$program.err" </dev/null &
        pid=$!
        connecting || fail "$program: no connection to the stopped X server"
      else
        DISPLAY=$display_name start "$program" || { kill -KILL "$stopped"; continue; }
        kill -STOP "$stopped"
      fi
      kill -"$signal" "$pid"
      ended_within 1
      [ "$status" = 0 ] && pass "$program: X server stopped at the $moment, SIG$signal ends it, status 0" ||
        fail "$program: X server stopped at the $moment, SIG$signal: status $status, $(head -c 300 "$work/$program.err")"
      kill -KILL "$stopped"
    done
  done
done

# The X server goes away while the window opens, at moments spread over the start: every run
# ends with status 5 and one line, as for a server lost later. A server gone before the program
# reached it is no display at all, and said as such.
for program in polvane polvane386; do
  unclean=""
  for round in $(seq 0 11); do
    start_x 1024x768 bare
    lost=$server
    DISPLAY=$display_name "$bin/$program" >/dev/null 2>"$work/opening.err" </dev/null &
    pid=$!
    sleep "$(printf '0.%03d' $((round * 25)))"
    { kill -KILL "$lost"; wait "$lost"; } 2>/dev/null
    stop_status
    if [ "$status" != 5 ] || { ! { [ "$(wc -l <"$work/opening.err")" = 1 ] &&
      grep -q "^$program: lost the display: the X server" "$work/opening.err"; } &&
      ! grep -q "no display to show a window on" "$work/opening.err"; }; then
      unclean+=" [after $((round * 25)) ms: status $status, said: $(head -c 200 "$work/opening.err" | tr '\n' ' ')]"
    fi
  done
  [ -z "$unclean" ] && pass "$program: X server gone 12 times while the window opens, status 5 and one line" ||
    fail "$program: X server gone while the window opens:$unclean"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
