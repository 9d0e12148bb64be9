#!/usr/bin/env bash
# Golden replays: every case's script, run again, gives its expected files to
# the byte, no more and no fewer, and its exit status.
set -euo pipefail
bin=$1
golden=$2
# shellcheck source=golden_case.sh
source "$(dirname "$0")/golden_case.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Where a run's file NAME is left beside the expected ones of DIR: NAME.actual.EXT.
actual_copy() {
  case "$2" in
    *.*) echo "$1/${2%.*}.actual.${2##*.}" ;;
    *) echo "$1/$2.actual" ;;
  esac
}

# Compares the files of EXPECTED_DIR with those of ACTUAL_DIR and reports every
# difference, leaving the run's file beside the expected one; fails if any
# differ or either folder has a file the other lacks.
compare() {
  local expected=$1 actual=$2 name copy differ=0
  for name in $(golden_outputs "$expected"); do
    if [ ! -e "$actual/$name" ]; then
      echo "missing: $expected/$name was not written" >&2
      differ=1
    elif ! cmp -s "$expected/$name" "$actual/$name"; then
      copy=$(actual_copy "$expected" "$name")
      cp "$actual/$name" "$copy"
      echo "differs: $expected/$name (expected) $copy (actual)" >&2
      differ=1
    fi
  done
  for name in $(golden_outputs "$actual"); do
    [ ! -e "$expected/$name" ] || continue
    copy=$(actual_copy "$expected" "$name")
    cp "$actual/$name" "$copy"
    echo "unexpected: $copy was written, $expected/$name is not expected" >&2
    differ=1
  done
  return "$differ"
}

# Flips the lowest bit of the byte in the middle of FILE.
flip_byte() {
  local at byte
  at=$(( $(stat -c %s "$1") / 2 ))
  byte=$(od -An -tu1 -j "$at" -N1 "$1" | tr -d ' ')
  printf '%b' "\\$(printf '%03o' $(( byte ^ 1 )))" | dd of="$1" bs=1 seek="$at" conv=notrunc status=none
}

mapfile -t cases < <(golden_cases "$golden")
[ ${#cases[@]} -gt 0 ] || fail "no cases in $golden"

# The comparison itself: a run compared with a copy of its own files passes,
# and fails on one changed byte, on a file too few and on one too many.
probe=${cases[0]}
golden_run "$bin" "$probe" "$work/probe"
for damage in none flip remove add; do
  cp -r "$work/probe" "$work/$damage"
  case "$damage" in
    none) ;;
    flip) flip_byte "$work/$damage/final.png"; reported=final.png ;;
    remove) rm "$work/$damage/events.log"; reported=events.log ;;
    add) echo extra > "$work/$damage/extra.txt"; reported=extra.txt ;;
  esac
  if [ "$damage" = none ]; then
    compare "$work/none" "$work/probe" || fail "self-check: identical files reported as differing"
  else
    compare "$work/$damage" "$work/probe" 2>"$work/$damage.err" && fail "self-check: $damage not seen"
    grep -q "$reported" "$work/$damage.err" || fail "self-check: $damage of $reported not reported"
  fi
done
cmp -s "$work/probe/final.png" "$work/flip/final.actual.png" || fail "self-check: no final.actual.png"

failed=0
for case_dir in "${cases[@]}"; do
  rm -f "$case_dir"/*.actual "$case_dir"/*.actual.*
  out="$work/run/${case_dir#"$golden"/}"
  mkdir -p "$out"
  golden_run "$bin" "$case_dir" "$out" || { failed=1; continue; }
  compare "$case_dir" "$out" || failed=1
done
[ "$failed" -eq 0 ] || fail "golden replays differ; if the change is meant, ./dev.sh golden and review the diff"
echo "golden: ${#cases[@]} cases passed"
