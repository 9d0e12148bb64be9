#!/usr/bin/env bash
# The recorder as a user runs it: outputs, exit statuses, and the same bytes
# on every run of the same script.
set -euo pipefail
bin=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$work/run.script" <<'SCRIPT'
# the title, the dialogue, three passes, then the space bar
keys x
wait
keys 5<Enter>5<Enter>
passes 3
snap p
keys <Space>
SCRIPT

for program in polvane polvane386; do
  for round in 1 2; do
    "$bin/polvane-headless" --program "$program" --script "$work/run.script" --out "$work/$program-$round" \
      || fail "$program: exit status $?"
  done
  for file in p.png p.txt final.png final.txt events.log; do
    [ -s "$work/$program-1/$file" ] || fail "$program: no $file"
    cmp -s "$work/$program-1/$file" "$work/$program-2/$file" || fail "$program: $file differs between runs"
  done
  grep -q '^[0-9]*\.[0-9]\{6\} seed ' "$work/$program-1/events.log" || fail "$program: no seed logged"
  grep -q '^[0-9]*\.[0-9]\{6\} tone ' "$work/$program-1/events.log" || fail "$program: no tone logged"
  [ "$(tail -n 1 "$work/$program-1/events.log" | cut -d' ' -f2-)" = "exit 0" ] || fail "$program: last event not exit 0"
  head -n 1 "$work/$program-1/p.txt" | grep -q '^ 5  points' || fail "$program: no header in p.txt"
  # The PNG header's width and height, big-endian: 640 and 480.
  [ "$(od -An -tu1 -j16 -N8 "$work/$program-1/p.png" | tr -s ' ')" = " 0 0 2 128 0 0 1 224" ] \
    || fail "$program: p.png is not 640 x 480"
done

# A key typed before the title's wait does not end it: the script runs out there.
status=0
printf 'keys <Esc>\n' > "$work/early.script"
"$bin/polvane-headless" --program polvane --script "$work/early.script" --out "$work/title" || status=$?
[ "$status" -eq 124 ] || fail "script ran out: status $status, not 124"
[ "$(tail -n 1 "$work/title/events.log" | cut -d' ' -f2-)" = "exit script-exhausted" ] || fail "no script-exhausted"
[ "$(sed -n 1p "$work/title/final.txt")" = "afvlakking van een N-polygoon" ] || fail "title: final.txt row 1"
[ "$(sed -n 18p "$work/title/final.txt")" = "     -> Toets/Key..." ] || fail "title: final.txt row 18"

printf 'wait\nkeys x\nwait\nkeys <Enter>\n' > "$work/enter.script"
"$bin/polvane-headless" --program polvane --script "$work/enter.script" --out "$work/end" || fail "Enter alone: status $?"
[ "$(sed -n 1p "$work/end/final.txt")" = "Range min. n1 (0 = END):" ] || fail "Enter alone: final.txt row 1"
# polvane ends there at once and stops the title's tone: the log tells of the tone cut when it was
# cut, after what sounded of it, of no rest after it, and of the end then. polvane386 waits for its
# note, rest and all.
printf 'wait\nkeys <Space>\nwait\nkeys <Enter>\n' > "$work/cut.script"
for program in polvane polvane386; do
  "$bin/polvane-headless" --program "$program" --script "$work/cut.script" --out "$work/cut-$program" \
    || fail "$program, ended at the tone: status $?"
done
log=$work/cut-polvane/events.log
awk '$2 == "tone" { start = $1; length_ms = $4 }
     $2 == "cut" { cut = $1; sounded = $3 }
     END { if (cut == "" || cut >= start + length_ms / 1000 || sprintf("%.1f", (cut - start) * 1000) != sounded) exit 1 }' \
  "$log" || fail "polvane: no tone cut: $(cat "$log")"
! grep -q ' silence ' "$log" || fail "polvane: a rest after the tone it cut: $(cat "$log")"
[ "$(grep ' cut ' "$log" | cut -d' ' -f1)" = "$(tail -n 1 "$log" | cut -d' ' -f1)" ] && tail -n 1 "$log" | grep -q ' exit 0$' \
  || fail "polvane: the end not when the tone was cut: $(cat "$log")"
grep -q ' silence ' "$work/cut-polvane386/events.log" && ! grep -q ' cut ' "$work/cut-polvane386/events.log" \
  || fail "polvane386: $(cat "$work/cut-polvane386/events.log")"

# The same input at another time of day seeds another polyline.
"$bin/polvane-headless" --program polvane --time 3600 --script "$work/run.script" --out "$work/later" >/dev/null
cmp -s "$work/polvane-1/p.png" "$work/later/p.png" && fail "--time did not change the seed"
grep -q ' seed 3599.' "$work/later/events.log" || fail "--time: seed not from the time given"

# Mistakes in the call or the script are told before anything runs.
printf 'wait\nfly away\n' > "$work/bad.script"
status=0
"$bin/polvane-headless" --program polvane --script "$work/bad.script" --out "$work/bad" 2> "$work/bad.err" || status=$?
[ "$status" -eq 2 ] || fail "bad script: status $status, not 2"
grep -q 'line 2' "$work/bad.err" || fail "bad script: no line number"
[ ! -e "$work/bad/events.log" ] || fail "bad script: it ran"
status=0
"$bin/polvane-headless" --program nope 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "unknown program: status $status"

# polvane386 reports its error stops on the console, and exits with the number.
status=0
printf 'wait\nkeys x\nwait\nkeys -5<Enter>5<Enter>\n' > "$work/negative.script"
"$bin/polvane-headless" --program polvane386 --script "$work/negative.script" --out "$work/err" 2>"$work/err.txt" \
  || status=$?
[ "$status" -eq 9 ] || fail "negative bound: status $status, not 9"
grep -q 'console Error 9 at pgm-ctr: 757' "$work/err/events.log" || fail "negative bound: no console line"
# Closed standard descriptors change nothing: the files are those of a run with all three open, to the byte.
"$bin/polvane-headless" --program polvane386 --script "$work/negative.script" --out "$work/open" \
  --movie "$work/open/run.gif" 2>/dev/null || true
for closed in '2>&-' '1>&- 2>&-' '0<&- 1>&- 2>&-'; do
  rm -rf "$work/closed"
  eval "\"$bin/polvane-headless\" --program polvane386 --script \"$work/negative.script\" --out \"$work/closed\" \
    --movie \"$work/closed/run.gif\" $closed" || true
  for file in events.log final.png final.txt run.gif; do
    cmp -s "$work/open/$file" "$work/closed/$file" || fail "with $closed: $file differs from a run with all open"
  done
done
# --keys starts typing when the title waits: it can walk a whole run, two counts and the end.
status=0
"$bin/polvane-headless" --program polvane --keys ' 15<Enter>40<Enter>x ' --out "$work/walk" || status=$?
[ "$status" -eq 0 ] || fail "--keys walk: status $status, not 0"
[ "$(grep -c ' seed ' "$work/walk/events.log")" -eq 1 ] && [ "$(tail -n 1 "$work/walk/events.log" | cut -d' ' -f2-)" = "exit 0" ] \
  || fail "--keys walk: $(tail -n 2 "$work/walk/events.log")"
head -n 1 "$work/walk/final.txt" | grep -q '^ 18  points' || fail "--keys walk: not ended in the second count"
# Keys that wait, typed by the typist, run as the script's steps that wait: the same log and pictures.
waits='<advance 2> <wait>150<Enter>400<Enter><passes 300>x<passes 2> '
printf 'wait\nadvance 2\nkeys  \nwait\nkeys 150<Enter>400<Enter>\npasses 300\nkeys x\npasses 2\nkeys  \n' \
  >"$work/waits.script"
for form in keys script; do
  status=0
  if [ "$form" = keys ]; then
    "$bin/polvane-headless" --program polvane --pace 200 --keys "$waits" --out "$work/waits-$form" || status=$?
  else
    "$bin/polvane-headless" --program polvane --pace 200 --script "$work/waits.script" --out "$work/waits-$form" || status=$?
  fi
  [ "$status" -eq 0 ] || fail "waits as $form: status $status, not 0"
done
for file in events.log final.png; do
  cmp -s "$work/waits-keys/$file" "$work/waits-script/$file" || fail "keys that wait: $file differs from the script's"
done
head -n 1 "$work/waits-keys/final.txt" | grep -q '^ 182  points' || fail "keys that wait: not ended in the second count"
# Waits that cannot be are named, status 2, as every mistake in a call.
for case in "<passes 0>|--keys: <passes N> takes a whole number above 0, not <passes 0>" \
  "x<pause 1>|--keys: unknown key <pause 1>" \
  "<advance 3>x<advance 2.5>|--keys waits 5.5 s in all (<advance S>), beyond --limit 5 s"; do
  status=0
  "$bin/polvane-headless" --program polvane --limit 5 --keys "${case%%|*}" --out "$work/badwait" >/dev/null \
    2>"$work/badwait.err" || status=$?
  [ "$status" -eq 2 ] && [ "$(head -n 1 "$work/badwait.err")" = "polvane-headless: ${case#*|}" ] \
    || fail "--keys '${case%%|*}': status $status, '$(head -n 1 "$work/badwait.err")'"
  [ ! -e "$work/badwait" ] || fail "--keys '${case%%|*}': the folder was made"
done

# keys types as a person does, each key once the buffer has room; burst puts them in at once.
digits=1234567890123456789012345678901234567890
for step in keys burst; do
  printf 'wait\nkeys x\nwait\n%s %s\nwait\nsnap typed\n' "$step" "$digits" > "$work/$step.script"
  status=0
  "$bin/polvane-headless" --program polvane --script "$work/$step.script" --out "$work/$step" || status=$?
  [ "$status" -eq 124 ] || fail "$step: status $status, not 124"
done
[ "$(head -n 1 "$work/keys/typed.txt")" = "Range min. n1 (0 = END):$digits█" ] || fail "keys: the typed line lost keys"
[ "$(grep -c ' tone ' "$work/keys/events.log")" -eq 1 ] || fail "keys: a key was refused"
[ "$(head -n 1 "$work/burst/typed.txt")" = "Range min. n1 (0 = END):${digits:0:15}█" ] || fail "burst: not 15 kept"
[ "$(grep -c ' tone ' "$work/burst/events.log")" -eq 26 ] || fail "burst: not 25 refusals and the title's tone"

# Keys typed during the passes wait in the buffer and are read one a poll: each moves on one count,
# from 3 to 6.
printf 'wait\nkeys x\nwait\nkeys 3<Enter>9<Enter>\npasses 2\nkeys abc\npasses 2\nsnap later\n' > "$work/ahead.script"
"$bin/polvane-headless" --program polvane --script "$work/ahead.script" --out "$work/ahead" || true
head -n 1 "$work/ahead/later.txt" | grep -q '^ 6  points' || fail "ahead: keys in the passes not read one a poll"

# A script that cannot end stops at the limit of virtual time, with its outputs.
for case in 'wait' 'passes 9223372036854775807' 'advance 999999999'; do
  printf 'wait\nkeys x\nwait\nkeys 5<Enter>5<Enter>\n%s\n' "$case" > "$work/endless.script"
  status=0
  rm -rf "$work/endless"
  "$bin/polvane-headless" --program polvane386 --script "$work/endless.script" --out "$work/endless" --limit 3 \
    2>"$work/endless.err" || status=$?
  [ "$status" -eq 3 ] || fail "$case: status $status at the limit, not 3"
  tail -n 1 "$work/endless/events.log" | grep -q '^3\.[0-9]* exit limit-reached$' || fail "$case: no limit-reached at 3 s"
  [ -s "$work/endless/final.png" ] || fail "$case: no final.png at the limit"
  grep -q 'limit reached' "$work/endless.err" || fail "$case: the limit not told"
done

# A file that cannot be written is an error naming it, and no short file is left: files may grow to
# SIZE KiB at most, and a write past that fails (the signal it would raise ignored). The largest
# file fails: the first picture; a log of a thousand refused keys; a movie. The pictures written
# before it stay.
keys_refused=$(printf 'a%.0s' $(seq 1000))
printf 'wait\nkeys x\nwait\nburst %s\nwait\nsnap p\n' "$keys_refused" > "$work/refused.script"
printf 'wait\nkeys x\nwait\nkeys 5<Enter>5<Enter>\npasses 3\nkeys <Space>\n' > "$work/nosnap.script"
printf 'wait\nkeys x\nwait\nkeys 10<Enter>10<Enter>\npasses 100\nkeys <Space>\n' > "$work/settling.script"
for case in "0 run p.png" "0 nosnap final.png" "8 refused events.log p.png p.txt final.png final.txt" \
  "8 settling run.gif"; do
  read -r size script file kept <<<"$case"
  rm -rf "$work/full" && mkdir "$work/full"
  # The file of that name from before stays as it was.
  echo old > "$work/full/$file"
  movie=()
  [ "$file" != run.gif ] || movie=(--movie "$work/full/run.gif")
  # The messages through a pipe, which the limit does not hold as it would a file. The signal a
  # write past the limit raises keeps its default, which would end the recorder.
  messages=$( (ulimit -f "$size"; exec "$bin/polvane-headless" --program polvane \
    --script "$work/$script.script" --out "$work/full" "${movie[@]}" 2>&1 >/dev/null); echo "status $?")
  [ "${messages##*status }" -eq 1 ] || fail "$file too large: ${messages##*status }, not 1"
  grep -q "cannot write $work/full/$file: .*File too large" <<<"$messages" || fail "$file too large: $messages"
  left=$(ls -A "$work/full" | LC_ALL=C sort | xargs)
  [ "$left" = "$(xargs -n 1 <<<"$kept $file" | LC_ALL=C sort -u | xargs)" ] \
    || fail "$file too large: left '$left', not '$kept $file'"
  [ "$(cat "$work/full/$file")" = old ] || fail "$file too large: the file from before not kept"
done


# At an output's name a symbolic link to a file, or to nothing, is replaced by the file, never
# followed: its target, or the file a dangling one names, stays as it was. Anything else there but a
# regular file (a FIFO, a folder), or a link to one of them, is a mistake in the call, told at once,
# status 2, the run not started, and nothing left.
"$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/plain" --movie "$work/plain/run.gif" \
  || fail "plain run: status $?"
mkdir "$work/outside"
for file in events.log final.png final.txt p.png p.txt run.gif; do
  for link in target missing; do
    rm -rf "$work/linked" && mkdir "$work/linked"
    echo untouched > "$work/outside/target"
    ln -s "$work/outside/$link" "$work/linked/$file"
    "$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/linked" \
      --movie "$work/linked/run.gif" || fail "$file a link to $link: status $?"
    [ -f "$work/linked/$file" ] && [ ! -L "$work/linked/$file" ] || fail "$file a link to $link: still a link"
    cmp -s "$work/plain/$file" "$work/linked/$file" || fail "$file a link to $link: not the file of a plain run"
    [ "$(cat "$work/outside/target")" = untouched ] && [ ! -e "$work/outside/missing" ] \
      || fail "$file a link to $link: written through the link"
  done
  for odd in fifo folder; do
    rm -rf "$work/odd" && mkdir "$work/odd"
    if [ "$odd" = fifo ]; then mkfifo "$work/odd/$file"; else mkdir "$work/odd/$file"; fi
    status=0
    timeout 20 "$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/odd" \
      --movie "$work/odd/run.gif" 2>"$work/odd.err" || status=$?
    [ "$status" -eq 2 ] || fail "a $odd at $file: status $status, not 2"
    grep -q "$work/odd/$file" "$work/odd.err" || fail "a $odd at $file: not named: $(cat "$work/odd.err")"
    [ "$(ls -A "$work/odd")" = "$file" ] || fail "a $odd at $file: left $(ls -A "$work/odd" | tr '\n' ' ')"
    { [ "$odd" = fifo ] && [ -p "$work/odd/$file" ]; } || { [ "$odd" = folder ] && [ -d "$work/odd/$file" ]; } \
      || fail "a $odd at $file: it is gone"
  done
done

# A link to a device, a FIFO, a socket or a folder stands for that thing, as /dev/stdout stands for
# the standard output (through /proc/self/fd/1, as here): replacing it would send every later write
# to it into the file. It is refused before the run, the link untouched, status 2.
mkfifo "$work/outside/fifo"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/outside/socket"
for target in /proc/self/fd/1 /dev/null "$work/outside/fifo" "$work/outside/socket" "$work/outside"; do
  for file in events.log final.png p.txt run.gif; do
    rm -rf "$work/linked" && mkdir "$work/linked"
    ln -s "$target" "$work/linked/$file"
    # Standard output on a pipe, as in `polvane-headless --movie /dev/stdout | ...`.
    { status=0; timeout 20 "$bin/polvane-headless" --program polvane --script "$work/run.script" \
        --out "$work/linked" --movie "$work/linked/run.gif" 2>"$work/linked.err" || status=$?
      echo "$status" > "$work/linked.status"; } | cat > "$work/linked.out"
    status=$(cat "$work/linked.status")
    [ "$status" -eq 2 ] || fail "$file a link to $target: status $status, not 2"
    grep -q "cannot write $work/linked/$file: it is a link to " "$work/linked.err" \
      || fail "$file a link to $target: $(cat "$work/linked.err")"
    [ "$(ls -A "$work/linked")" = "$file" ] && [ "$(readlink "$work/linked/$file")" = "$target" ] \
      || fail "$file a link to $target: left $(ls -A "$work/linked" | xargs), the link $(readlink "$work/linked/$file")"
    [ ! -s "$work/linked.out" ] || fail "$file a link to $target: wrote on standard output"
  done
done

# Standard output on a file: /dev/stdout ends at a regular file, but through a process's own
# stream, which the link stands for as much as it does for a pipe.
for file in events.log run.gif; do
  rm -rf "$work/linked" && mkdir "$work/linked"
  ln -s /proc/self/fd/1 "$work/linked/$file"
  status=0
  timeout 20 "$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/linked" \
    --movie "$work/linked/run.gif" >"$work/linked.out" 2>"$work/linked.err" || status=$?
  [ "$status" -eq 2 ] && [ "$(readlink "$work/linked/$file")" = /proc/self/fd/1 ] && [ ! -s "$work/linked.out" ] ||
    fail "$file a link to the standard output on a file: status $status, $(cat "$work/linked.err")"
done

# A movie of the run: the title held a second, the typing, a count's passes a frame each until the
# line settles; unchanged pictures merged, and the last frame is final.png.
printf 'wait\nadvance 1\nkeys x\nwait\nkeys 10<Enter>10<Enter>\npasses 100\nkeys <Space>\n' > "$work/movie.script"
"$bin/polvane-headless" --program polvane --script "$work/movie.script" --out "$work/movie" --movie "$work/movie/run.gif" \
  || fail "movie: status $?"
frames=$(identify -format '%T\n' "$work/movie/run.gif" | wc -l)
[ "$frames" -gt 20 ] && [ "$frames" -lt 100 ] || fail "movie: $frames frames for 100 passes that settle"
[ "$(identify -format '%T\n' "$work/movie/run.gif" | head -n 1)" = 100 ] || fail "movie: the title not held a second"
convert "$work/movie/run.gif" -coalesce "$work/movie/frame-%03d.png"
last=$(ls "$work/movie"/frame-*.png | tail -n 1)
[ "$(compare -metric AE "$last" "$work/movie/final.png" null: 2>&1)" = 0 ] || fail "movie: the last frame is not final.png"
"$bin/polvane-headless" --program polvane --script "$work/movie.script" --out "$work/movie2" \
  --movie "$work/movie2/run.gif" --movie-passes 10 --movie-fps 10 || fail "movie paced: status $?"
[ "$(identify -format '%T\n' "$work/movie2/run.gif" | sed -n 4p)" = 10 ] || fail "movie paced: not 10 cs a frame"
status=0
"$bin/polvane-headless" --program polvane --script "$work/movie.script" --out "$work/movie3" --movie /dev/full \
  2>"$work/movie3.err" || status=$?
[ "$status" -eq 2 ] && grep -q "/dev/full" "$work/movie3.err" || fail "movie onto a device: status $status"

# TERM, INT or HUP end a run at once with its files finished as they stand: the movie a whole GIF,
# its last byte the trailer 0x3B; the log's last line the signal; the status 128 + its number.
# The run would go on for a virtual year; a recorder deaf to the signal is killed 20 s later.
printf 'wait\nkeys x\nwait\nkeys 5<Enter>5<Enter>\npasses 9223372036854775807\n' > "$work/forever.script"
for signal in TERM INT HUP; do
  rm -rf "$work/signalled"
  status=0
  timeout --preserve-status -k 20 -s "$signal" 1 "$bin/polvane-headless" --program polvane \
    --script "$work/forever.script" --out "$work/signalled" --limit 31000000 --movie "$work/signalled/run.gif" \
    2>"$work/signalled.err" || status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "$signal: status $status"
  [ "$(tail -n 1 "$work/signalled/events.log" | cut -d' ' -f2-)" = "exit signal $signal" ] \
    || fail "$signal: the log ends $(tail -n 1 "$work/signalled/events.log")"
  [ "$(tail -c 1 "$work/signalled/run.gif" | od -An -tx1 | tr -d ' ')" = 3b ] || fail "$signal: no GIF trailer"
  [ "$(identify -format '%W %H\n' "$work/signalled/run.gif" | sort -u)" = "640 480" ] || fail "$signal: GIF unreadable"
  head -n 1 "$work/signalled/final.txt" | grep -q '^ 5  points' || fail "$signal: final.txt not of the passes"
  [ "$(ls -A "$work/signalled" | xargs)" = "events.log final.png final.txt run.gif" ] \
    || fail "$signal: left $(ls -A "$work/signalled" | xargs)"
  grep -q "polvane-headless: stopped by signal $signal" "$work/signalled.err" || fail "$signal: not told"
done

# A signal ignored when the recorder starts, as under nohup, stays ignored: a hang-up and then a
# terminate, sent once its outputs are open (its signals caught by then), end the run by the terminate.
rm -rf "$work/nohup"
status=0
(trap '' HUP && exec "$bin/polvane-headless" --program polvane --script "$work/forever.script" \
  --out "$work/nohup" --limit 31000000 2>"$work/nohup.err") &
pid=$!
deadline=$((SECONDS + 20))
until compgen -G "$work/nohup/.events.log.part-*" >/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || { kill -KILL "$pid"; fail "nohup: the run never began"; }
  sleep 0.05
done
kill -HUP "$pid"
kill -TERM "$pid"
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "nohup: status $status, not ended by the terminate"
[ "$(tail -n 1 "$work/nohup/events.log" | cut -d' ' -f2-)" = "exit signal TERM" ] \
  || fail "nohup: the log ends $(tail -n 1 "$work/nohup/events.log")"

# --pace P: each pass takes 1/P s of virtual time, the first of a count too, so 100 passes take
# 1 s more at 50 a second than at 100; without it the run is as it always was.
printf 'wait\nkeys x\nwait\nkeys 5<Enter>5<Enter>\npasses 100\nkeys <Space>\n' > "$work/pace.script"
for pace in 50 100 max; do
  "$bin/polvane-headless" --program polvane --script "$work/pace.script" --out "$work/pace-$pace" --pace "$pace" \
    || fail "--pace $pace: status $?"
done
"$bin/polvane-headless" --program polvane --script "$work/pace.script" --out "$work/pace-none" || fail "no pace: status $?"
end_of() { tail -n 1 "$work/pace-$1/events.log" | cut -d' ' -f1 | tr -d .; }
[ $(( 10#$(end_of 50) - 10#$(end_of 100) )) -eq 1000000 ] || fail "--pace: $(end_of 50) at 50/s, $(end_of 100) at 100/s"
cmp -s "$work/pace-max/events.log" "$work/pace-none/events.log" || fail "--pace max changed the run"
# A paced run stops at its limit, not at the pass due after it: at a pass a second, a limit of
# 10.5 s ends it there, a few checks of the keys after, with the limit's status 3.
status=0
"$bin/polvane-headless" --program polvane --script "$work/pace.script" --out "$work/pace-limit" --pace 1 \
  --limit 10.5 2>"$work/pace-limit.err" || status=$?
[ "$status" -eq 3 ] || fail "--pace 1 --limit 10.5: status $status"
[ "$(tail -n 1 "$work/pace-limit/events.log" | cut -d' ' -f2-)" = "exit limit-reached" ] \
  || fail "--pace 1 --limit 10.5: the log ends $(tail -n 1 "$work/pace-limit/events.log")"
ended_us=$(( 10#$(end_of limit) ))
[ "$ended_us" -ge 10500000 ] && [ "$ended_us" -lt 10501000 ] \
  || fail "--pace 1 --limit 10.5: ended at $ended_us us, not at the limit"
# A paced run's movie keeps the run's time in the passes too: at 10 a second, a frame of 10 cs for
# each of the 30 passes of 165 points (each moves the line), where passes at full speed are frames
# of 1/25 s.
printf 'wait\nkeys x\nwait\nkeys 150<Enter>150<Enter>\npasses 30\nkeys <Space>\n' > "$work/paced-movie.script"
"$bin/polvane-headless" --program polvane --script "$work/paced-movie.script" --out "$work/paced-movie" --pace 10 \
  --movie "$work/paced-movie/run.gif" || fail "a paced movie: status $?"
tenths=$(identify -format '%T\n' "$work/paced-movie/run.gif" | grep -cx 10 || true)
[ "$tenths" -ge 29 ] || fail "a paced movie: $tenths frames of 10 cs, not one for each pass"
# Three passes at one a second take three seconds: the run ends three seconds, less the few
# milliseconds of the passes at full speed, after the same run at full speed.
printf 'wait
keys <Space>
wait
keys 5<Enter>5<Enter>
passes 3
keys <Space>
' > "$work/slow.script"
for pace in 1 max; do
  "$bin/polvane-headless" --program polvane --script "$work/slow.script" --out "$work/pace-slow-$pace" --pace "$pace" \
    || fail "--pace $pace, three passes: status $?"
done
[ $(( 10#$(end_of slow-1) - 10#$(end_of slow-max) )) -ge 2990000 ] ||
  fail "--pace 1: three passes ended $(end_of slow-1) against $(end_of slow-max) at full speed"

# The movie may not be one of the run's own files, however it is named: none of them is a GIF. The
# call is refused, status 2, and nothing runs.
mkdir -p "$work/own/sub"
for movie in events.log final.png final.txt p.png p.txt ./events.log sub/../final.txt; do
  for out in "$work/own" "$work/own/sub/.."; do
    status=0
    "$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$out" --movie "$work/own/$movie" \
      2>"$work/own.err" || status=$?
    [ "$status" -eq 2 ] || fail "--movie $movie in $out: status $status, not 2"
    grep -q "^polvane-headless: --movie takes a file name ending in .gif, not $work/own/$movie\$" "$work/own.err" \
      || fail "--movie $movie in $out: $(head -n 1 "$work/own.err")"
    [ "$(ls -A "$work/own")" = sub ] && [ -z "$(ls -A "$work/own/sub")" ] || fail "--movie $movie in $out: it ran"
  done
done
status=0
recorder=$(cd "$bin" && pwd)/polvane-headless
(cd "$work/own" && "$recorder" --program polvane --script "$work/run.script" --movie final.png \
  2>/dev/null) || status=$?
[ "$status" -eq 2 ] && [ "$(ls -A "$work/own")" = sub ] || fail "--movie final.png, no --out: status $status"

# Mistakes in the call are told, the script's bytes escaped.
for call in "--script $work" "--out ''" "--limit 0" "--limit x" "--movie ''" "--movie-fps 25" \
  "--movie x.gif --movie-fps 0" "--movie x.gif --movie-passes 0" "--pace 0" "--pace 100001" "--pace fast"; do
  status=0
  eval "\"$bin/polvane-headless\" --program polvane $call" 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$call: status $status, not 2"
done
# --help and --version, GNU style, wherever they stand; an option's value is never one of them.
for call in "--help" "--program polvane --out $work/asked --help"; do
  status=0
  eval "\"$bin/polvane-headless\" $call" >"$work/help.out" 2>"$work/help.err" || status=$?
  [ "$status" -eq 0 ] && [ ! -s "$work/help.err" ] || fail "$call: status $status, $(head -n 1 "$work/help.err")"
  head -n 1 "$work/help.out" | grep -q '^Usage: polvane-headless --program polvane|polvane386 ' \
    || fail "$call: no usage first: $(head -n 1 "$work/help.out")"
  for option in --program --time --script --keys --out --limit --pace --movie --movie-fps --movie-passes --help \
    --version; do
    grep -q -- "^  $option " "$work/help.out" || fail "$call: $option not in the help"
  done
  [ ! -e "$work/asked" ] || fail "$call: it ran"
done
status=0
"$bin/polvane-headless" --version >"$work/version.out" 2>"$work/version.err" || status=$?
[ "$status" -eq 0 ] && [ "$(cat "$work/version.out")" = "polvane-headless $version" ] && [ ! -s "$work/version.err" ] \
  || fail "--version: status $status, '$(cat "$work/version.out")'"
status=0
"$bin/polvane-headless" --program polvane --keys --help --out "$work/typed-help" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] && [ -s "$work/typed-help/events.log" ] || fail "--keys --help: status $status, not run"

# Any name the folder takes is a name the movie may have, up to the longest: the file written before
# it gets its name is named within the same bound.
longest=$(getconf NAME_MAX "$work")
for length in 245 250 "$longest"; do
  name=$(printf 'm%.0s' $(seq $((length - 4)))).gif
  rm -rf "$work/long" && mkdir "$work/long"
  status=0
  "$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/long" \
    --movie "$work/long/$name" 2>"$work/long.err" || status=$?
  [ "$status" -eq 0 ] && [ -s "$work/long/$name" ] || fail "a movie name of $length bytes: status $status, $(cat "$work/long.err")"
  [ -z "$(ls -A "$work/long" | grep '^\.')" ] || fail "a movie name of $length bytes: left $(ls -A "$work/long" | grep '^\.')"
done

# Standard error on a pipe no one reads: the report written there is lost, and the run is the same
# run, with its own status, every file its own, and nothing else left.
broken_pipe() {  # broken_pipe COMMAND...: runs it with standard error on a pipe whose reader is gone
  python3 -c 'import os, subprocess, sys
reader, writer = os.pipe()
os.close(reader)
code = subprocess.call(sys.argv[1:], stderr=writer)
sys.exit(128 - code if code < 0 else code)' "$@"
}
rm -rf "$work/piped" && mkdir "$work/piped"
echo old > "$work/piped/events.log"
status=0
broken_pipe "$bin/polvane-headless" --program polvane386 --script "$work/negative.script" --out "$work/piped" \
  --movie "$work/piped/run.gif" || status=$?
[ "$status" -eq 9 ] || fail "standard error on a broken pipe: status $status, not 9"
for file in events.log final.png final.txt run.gif; do
  cmp -s "$work/open/$file" "$work/piped/$file" || fail "standard error on a broken pipe: $file not this run's"
done
[ "$(ls -A "$work/piped" | xargs)" = "events.log final.png final.txt run.gif" ] \
  || fail "standard error on a broken pipe: left $(ls -A "$work/piped" | xargs)"

# A run killed outright leaves its unfinished files; the next run into that folder, or the
# movie's, removes them, and no file of a process still there.
rm -rf "$work/killed" "$work/killed-movie" && mkdir "$work/killed-movie"
"$bin/polvane-headless" --program polvane --script "$work/forever.script" --out "$work/killed" --limit 31000000 \
  --movie "$work/killed-movie/run.gif" 2>/dev/null &
killed=$!
for _ in $(seq 100); do
  [ -n "$(ls -A "$work/killed" 2>/dev/null)" ] && [ -n "$(ls -A "$work/killed-movie")" ] && break
  sleep 0.1
done
kill -KILL "$killed"; wait "$killed" 2>/dev/null || true
unfinished=$(ls -A "$work/killed" "$work/killed-movie" | grep -c '^\.' || true)
[ "$unfinished" -eq 2 ] || fail "killed outright: $unfinished unfinished files, not the log's and the movie's"
sleep 1000 & alive=$!
touch "$work/killed/.events.log.part-$alive-0" "$work/killed/.notes.part-x" "$work/killed-movie/.other.part-12"
"$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/killed" \
  --movie "$work/killed-movie/run.gif" || fail "after a run killed outright: status $?"
kill "$alive"
[ "$(ls -A "$work/killed" | grep '^\.' | xargs)" = ".events.log.part-$alive-0 .notes.part-x" ] \
  && [ "$(ls -A "$work/killed-movie" | grep '^\.' | xargs)" = ".other.part-12" ] \
  || fail "after a run killed outright: left $(ls -A "$work/killed" "$work/killed-movie" | grep '^\.' | xargs)"

# --help and --version into a full device or a closed standard output: status 1 and why.
for call in --help --version; do
  for into in '>/dev/full' '>&-'; do
    status=0
    eval "\"$bin/polvane-headless\" $call $into 2>\"$work/written.err\"" || status=$?
    [ "$status" -eq 1 ] && grep -q '^polvane-headless: write error: ' "$work/written.err" \
      || fail "$call $into: status $status, '$(cat "$work/written.err")'"
  done
done

# A signal that comes while the script is still read (from a FIFO) ends the recorder there, by the
# signal (128 + its number), and touches no output: the files of the run before stay as they were.
"$bin/polvane-headless" --program polvane --script "$work/run.script" --out "$work/reading" \
  --movie "$work/reading/run.gif" || fail "before the FIFO's run: status $?"
cp -r "$work/reading" "$work/reading-before"
mkfifo "$work/script.fifo"
# (Not INT: a shell without job control starts its background commands with it ignored.)
for signal in TERM HUP; do
  "$bin/polvane-headless" --program polvane --script "$work/script.fifo" --out "$work/reading" \
    --movie "$work/reading/run.gif" 2>"$work/reading.err" &
  reader=$!
  # Opened once the recorder opens it to read, its signals caught by then.
  exec {script}>"$work/script.fifo"
  printf 'wait\nkeys x\n' >&"$script"
  kill -"$signal" "$reader"
  # The script's end comes after the signal, whichever the recorder meets first.
  exec {script}>&-
  status=0
  wait "$reader" || status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "$signal while the script is read: status $status"
  diff -r "$work/reading-before" "$work/reading" >/dev/null || fail "$signal while the script is read: outputs touched"
done

# Every wait and snap is a frame of the movie: snaps in the passes, each shown for a frame of its own,
# and the final picture after them.
printf 'wait\nkeys x\nwait\nkeys 20<Enter>20<Enter>\npasses 1\nsnap a\npasses 4\nsnap b\npasses 5\nsnap c\nkeys <Space>\n' \
  > "$work/snaps.script"
for pace in max 50 1000; do
  rm -rf "$work/snaps"
  "$bin/polvane-headless" --program polvane --script "$work/snaps.script" --out "$work/snaps" --pace "$pace" \
    --movie "$work/snaps/run.gif" || fail "snaps in the passes, --pace $pace: status $?"
  convert "$work/snaps/run.gif" -coalesce "$work/snaps/frame-%03d.png"
  for snap in a b c final; do
    found=""
    for frame in "$work/snaps"/frame-*.png; do
      [ "$(compare -metric AE "$frame" "$work/snaps/$snap.png" null: 2>&1)" = 0 ] && { found=$frame; break; }
    done
    [ -n "$found" ] || fail "snaps in the passes, --pace $pace: $snap is no frame of the movie"
  done
done
[ "$(identify "$work/snaps/run.gif" | wc -l)" -ge 5 ] || fail "snaps in the passes: $(identify "$work/snaps/run.gif" | wc -l) frames"

# What is wrong in a call is named, status 2, before anything is written (no --out folder made).
for case in "--program foo|unknown program 'foo': --program takes polvane or polvane386" \
  "--program polvane --bogus|unknown option '--bogus'" \
  "--program polvane --bogus=1|unknown option '--bogus'" \
  "--program polvane extra|unexpected argument 'extra'" \
  "--program polvane --keys x extra|unexpected argument 'extra'" \
  "--program|missing value for --program" \
  "--program polvane --program polvane|--program is given twice" \
  "--program polvane --limit 5 --limit=5|--limit is given twice" \
  "--program polvane --script $work/snapfinal.script|script line 2: 'snap' takes a name of its own: final is the run's last picture" \
  "--program polvane --movie x.png|--movie takes a file name ending in .gif, not x.png" \
  "--program polvane --movie .gif|--movie takes a file name ending in .gif, not .gif" \
  "--program polvane --movie $work/nofolder/x.gif|--movie $work/nofolder/x.gif: there is no folder $work/nofolder" \
  "--version extra|unexpected argument 'extra'" \
  "--help --bogus|unknown option '--bogus'"; do
  printf 'wait\nsnap final\n' > "$work/snapfinal.script"
  call=${case%%|*} message="polvane-headless: ${case#*|}"
  status=0
  # shellcheck disable=SC2086  # the call is meant to split
  "$bin/polvane-headless" --out "$work/called" $call >/dev/null 2>"$work/called.err" || status=$?
  [ "$status" -eq 2 ] && [ "$(head -n 1 "$work/called.err")" = "$message" ] \
    || fail "$call: status $status, '$(head -n 1 "$work/called.err")', not '$message'"
  [ ! -e "$work/called" ] || fail "$call: the folder was made"
  rm -rf "$work/called"
done
# --NAME=VALUE, as the desktop programs take it, for every option.
status=0
"$bin/polvane-headless" --program=polvane --keys=x --out="$work/equals" --limit=60 --time=3600 --pace=max \
  --movie="$work/equals/run.gif" --movie-fps=10 --movie-passes=2 2>/dev/null || status=$?
[ "$status" -eq 124 ] && [ -s "$work/equals/run.gif" ] && grep -q ' seed 3599\.' "$work/equals/events.log" \
  || fail "--NAME=VALUE: status $status"

printf 'wait\n\033[2Jgone\n' > "$work/control.script"
status=0
"$bin/polvane-headless" --program polvane --script "$work/control.script" 2>"$work/control.err" || status=$?
[ "$status" -eq 2 ] || fail "control characters: status $status"
grep -q "unknown step '\\\\x1b\[2Jgone'" "$work/control.err" || fail "control characters: $(cat -v "$work/control.err")"
if grep -q $'\033' "$work/control.err"; then fail "control characters reached the terminal"; fi
echo "recorder: all checks passed"
