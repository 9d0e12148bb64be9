#!/usr/bin/env bash
# The recorder as a user runs it: outputs, exit statuses, and the same bytes
# on every run of the same script.
set -euo pipefail
bin=$1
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
"$bin/polvane-headless" --program polvane --keys '<Esc>' --out "$work/title" || status=$?
[ "$status" -eq 124 ] || fail "script ran out: status $status, not 124"
[ "$(tail -n 1 "$work/title/events.log" | cut -d' ' -f2-)" = "exit script-exhausted" ] || fail "no script-exhausted"
[ "$(sed -n 1p "$work/title/final.txt")" = "afvlakking van een N-polygoon" ] || fail "title: final.txt row 1"
[ "$(sed -n 18p "$work/title/final.txt")" = "     -> Toets/Key..." ] || fail "title: final.txt row 18"

printf 'wait\nkeys x\nwait\nkeys <Enter>\n' > "$work/enter.script"
"$bin/polvane-headless" --program polvane --script "$work/enter.script" --out "$work/end" || fail "Enter alone: status $?"
[ "$(sed -n 1p "$work/end/final.txt")" = "Range min. n1 (0 = END):" ] || fail "Enter alone: final.txt row 1"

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
echo "recorder: all checks passed"
