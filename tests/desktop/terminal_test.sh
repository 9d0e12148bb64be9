#!/usr/bin/env bash
# polvane386's report on a terminal, with no display: the report is coloured
# where the terminal takes colour, and has no escapes at all where the person
# turned colours off (NO_COLOR) or the terminal cannot show them (TERM=dumb).
#
#   terminal_test.sh BIN_DIR
set -uo pipefail
bin=$1
command -v script >/dev/null || { echo "script (util-linux) missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

escape=$'\e'
# settings | whether the report is coloured
for case in "TERM=xterm|coloured" "TERM=xterm NO_COLOR=|coloured" "TERM=xterm NO_COLOR=1|plain" \
            "TERM=dumb|plain" "TERM=dumb NO_COLOR=1|plain"; do
  settings=${case%%|*}; expected=${case#*|}
  # shellcheck disable=SC2086  # the settings are meant to split
  env -u DISPLAY -u WAYLAND_DISPLAY -u NO_COLOR $settings timeout 10 script -qec "$bin/polvane386" /dev/null \
    </dev/null >"$work/terminal" 2>&1
  status=$?
  shown=plain
  grep -q "$escape" "$work/terminal" && shown=coloured
  # Coloured means the grey of the DOS console, set back after each line.
  [ "$shown" = coloured ] && ! grep -q "^${escape}\[37mError 5 at pgm-ctr: 101${escape}\[0m" <(tr -d '\r' <"$work/terminal") &&
    shown="escapes other than the grey line: $(od -c "$work/terminal" | head -n 3)"
  if [ "$status" = 5 ] && [ "$shown" = "$expected" ] && grep -q "Error 5 at pgm-ctr: 101" "$work/terminal"; then
    pass "polvane386 with $settings: the report $expected"
  else
    fail "polvane386 with $settings: status $status, the report $shown, expected $expected"
  fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
