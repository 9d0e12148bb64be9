#!/usr/bin/env bash
# dev.sh's words, with nothing built or installed: a copy of it runs in a folder of its own, started
# from another, with the commands it would build or install with standing in, each one logging.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/tree" "$work/stubs" "$work/build" "$work/build/bin"
cp "$script" "$work/tree/dev.sh"
cat > "$work/stubs/stand-in" <<'STUB'
#!/bin/sh
echo "${0##*/} $*" >> "$STAND_IN_LOG"
# Every package is there, so none is installed.
[ "${0##*/}" != dpkg-query ] || printf 'install ok installed'
STUB
chmod +x "$work/stubs/stand-in"
for name in dpkg-query sudo apt-get cmake emcmake ctest cpack npm; do ln -s stand-in "$work/stubs/$name"; done
# The programs as built: each writes its name and its arguments, one a line.
for program in polvane polvane386; do
  cat > "$work/build/bin/$program" <<PROGRAM
#!/bin/sh
printf '%s\n' "\${0##*/}" "\$@" > "$work/ran"
PROGRAM
  chmod +x "$work/build/bin/$program"
done
dev() {
  (cd "$work" && PATH="$work/stubs:$PATH" STAND_IN_LOG="$work/log" BUILD_DIR="$work/build" timeout 20 tree/dev.sh "$@")
}

# Words a command does not take: its usage line alone on stderr, status 2, and nothing started.
while IFS='|' read -r words usage; do
  rm -f "$work/log"
  status=0
  # shellcheck disable=SC2086  # the words are meant to split
  dev $words >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "'$words': status $status, not 2"
  [ "$(cat "$work/err")" = "usage: ./dev.sh $usage" ] || fail "'$words': told '$(cat "$work/err")'"
  [ ! -s "$work/out" ] || fail "'$words': wrote to stdout: $(cat "$work/out")"
  [ ! -e "$work/log" ] || fail "'$words': went on to $(head -n 1 "$work/log")"
  [ "$(ls -A "$work/tree")" = dev.sh ] || fail "'$words': left $(ls -A "$work/tree")"
done <<'CASES'
web nonsense|web [serve|test|bench [ROUNDS]]
web serve now|web [serve|test|bench [ROUNDS]]
web bench fast|web [serve|test|bench [ROUNDS]]
web bench 3 4|web [serve|test|bench [ROUNDS]]
test everything|test
check 1|check [fast]
check slow|check [fast]
check fast now|check [fast]
deb here there|deb [FOLDER]
golden all|golden
sanitize x|sanitize
tsan x|tsan
format now|format [check]
format check twice|format [check]
fuzz soon|fuzz [SECONDS]
fuzz 0|fuzz [SECONDS]
soak 10 20|soak [ROUNDS]
idle -1|idle [SECONDS]
run nonsense|run [polvane|polvane386] [OPTION...]
CASES

# No command, or one it does not know: the whole usage on stderr, status 2.
for words in "" nonsense; do
  rm -f "$work/log"
  status=0
  # shellcheck disable=SC2086
  dev $words >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "'$words': status $status, not 2"
  [ ! -s "$work/out" ] || fail "'$words': the usage on stdout"
  [ ! -e "$work/log" ] || fail "'$words': went on to $(head -n 1 "$work/log")"
  for command in run test check deb build golden bench sanitize tsan fuzz soak idle web; do
    grep -q "^  ./dev.sh $command\b" "$work/err" || fail "'$words': $command not in the usage"
  done
done

# run builds, then starts the program with what follows its name; polvane when none is named.
while IFS='|' read -r words ran; do
  rm -f "$work/log" "$work/ran"
  # shellcheck disable=SC2086
  dev $words >/dev/null 2>&1 || fail "'$words': status $?"
  grep -q '^cmake --build ' "$work/log" || fail "'$words': not built first"
  # shellcheck disable=SC2086
  [ "$(cat "$work/ran")" = "$(printf '%s\n' $ran)" ] || fail "'$words': ran '$(xargs <"$work/ran")', not '$ran'"
done <<'CASES'
run|polvane
run polvane --pace 200|polvane --pace 200
run polvane386 --scale 2 --fullscreen|polvane386 --scale 2 --fullscreen
run --pace 50|polvane --pace 50
run polvane386 -- polvane|polvane386 -- polvane
CASES

# check runs every test, or with fast all but those labelled slow.
while IFS='|' read -r words tests; do
  rm -f "$work/log"
  # shellcheck disable=SC2086
  dev $words >/dev/null 2>&1 || fail "'$words': status $?"
  [ "$(grep '^ctest ' "$work/log")" = "ctest --test-dir $work/build --output-on-failure -j $(nproc)$tests" ] ||
    fail "'$words': ran '$(grep '^ctest ' "$work/log")'"
done <<'CASES'
check|
check fast| --label-exclude slow
CASES
echo "dev.sh: all checks passed"
