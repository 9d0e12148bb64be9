#!/usr/bin/env bash
# The desktop programs' command line, with no display at all: every answer
# here comes without a window, since opening one would fail with status 5.
set -uo pipefail
bin=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Runs a program as a person would from a terminal with no display; sets $status.
run() {  # run PROGRAM ARGUMENTS...
  local program=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$bin/$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
}

for program in polvane polvane386; do
  usage_line="Usage: $program [--fullscreen] [--scale N] [--pace P]"

  run "$program" --help
  if [ "$status" = 0 ] && [ "$(head -n 1 "$work/out")" = "$usage_line" ] && grep -q -- '--scale N' "$work/out" \
    && [ ! -s "$work/err" ]; then
    pass "$program --help: usage on standard output, status 0"
  else
    fail "$program --help: status $status, stdout '$(head -n 1 "$work/out")', stderr '$(head -n 1 "$work/err")'"
  fi
  cp "$work/out" "$work/usage"

  run "$program" --version
  if [ "$status" = 0 ] && [ "$(cat "$work/out")" = "$program $version" ] && [ ! -s "$work/err" ]; then
    pass "$program --version: '$program $version'"
  else
    fail "$program --version: status $status, stdout '$(cat "$work/out")', stderr '$(head -n 1 "$work/err")'"
  fi

  # A wrong command line: one line that says why, the usage, status 2, nothing on standard output.
  for case in "--foo|unrecognized option '--foo'" \
              "--scale 0|--scale takes a whole number from 1 to 8" \
              "--scale 9|--scale takes a whole number from 1 to 8" \
              "--scale=abc|--scale takes a whole number from 1 to 8" \
              "--scale|option '--scale' requires an argument" \
              "x|unexpected argument 'x'" \
              "--version extra|unexpected argument 'extra'" \
              "--help --foo|unrecognized option '--foo'"; do
    arguments=${case%%|*}; message="$program: ${case#*|}"
    # shellcheck disable=SC2086  # the arguments are meant to split
    run "$program" $arguments
    if [ "$status" = 2 ] && [ "$(head -n 1 "$work/err")" = "$message" ] \
      && cmp -s <(tail -n +2 "$work/err") "$work/usage" && [ ! -s "$work/out" ]; then
      pass "$program $arguments: status 2, the message and the usage on standard error"
    else
      fail "$program $arguments: status $status, stderr '$(head -n 1 "$work/err")', stdout '$(head -n 1 "$work/out")'"
    fi
  done
  # --help and --version that cannot be written, into a full device or a closed standard output:
  # status 1 and why, as coreutils do.
  for call in --help --version; do
    for into in full closed; do
      if [ "$into" = full ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$bin/$program" "$call" >/dev/full 2>"$work/err" </dev/null
      else
        env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$bin/$program" "$call" >&- 2>"$work/err" </dev/null
      fi
      status=$?
      if [ "$status" = 1 ] && grep -q "^$program: write error: " "$work/err"; then
        pass "$program $call into a $into output: status 1, '$(cat "$work/err")'"
      else
        fail "$program $call into a $into output: status $status, '$(cat "$work/err")'"
      fi
    done
  done

  # With standard error on a pipe whose reader is gone, the message is lost and the status is the
  # program's own, 2, not the signal's.
  python3 -c 'import os, subprocess, sys
reader, writer = os.pipe()
os.close(reader)
code = subprocess.call(sys.argv[1:], stderr=writer, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
sys.exit(128 - code if code < 0 else code)' env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --foo
  status=$?
  if [ "$status" = 2 ]; then
    pass "$program --foo, standard error on a broken pipe: status 2"
  else
    fail "$program --foo, standard error on a broken pipe: status $status, not 2"
  fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
