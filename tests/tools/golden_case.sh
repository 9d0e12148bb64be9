# shellcheck shell=bash
# Golden replays: a case is a folder tests/golden/PROGRAM/CASE holding a recorder
# script and what the recorder wrote for it, with its exit status in `status`.
# Sourced by the golden test and by `./dev.sh golden`.

# The case folders under GOLDEN_DIR, one a line.
golden_cases() {
  find "$1" -mindepth 2 -maxdepth 2 -type d | LC_ALL=C sort
}

# The expected files of CASE_DIR, names only: everything but the script and
# the copies a failed comparison left beside them.
golden_outputs() {
  find "$1" -maxdepth 1 -type f ! -name script ! -name '*.actual' ! -name '*.actual.*' -printf '%f\n' | LC_ALL=C sort
}

# Runs CASE_DIR's script with the recorder in BIN_DIR into OUT_DIR, and writes
# the recorder's exit status there as `status`.
golden_run() {
  local bin=$1 case_dir=$2 out=$3 status=0 messages
  local program
  program=$(basename "$(dirname "$case_dir")")
  messages=$("$bin/polvane-headless" --program "$program" --script "$case_dir/script" --out "$out" 2>&1 </dev/null) \
    || status=$?
  # 2 is the recorder's own complaint about the call or the script, not the program's.
  [ "$status" -ne 2 ] || { echo "$case_dir: $messages" >&2; return 1; }
  echo "$status" > "$out/status"
}

# Writes every case's expected files anew from its script.
golden_rewrite() {
  local bin=$1 golden=$2 case_dir cases
  mapfile -t cases < <(golden_cases "$golden")
  for case_dir in "${cases[@]}"; do
    find "$case_dir" -maxdepth 1 -type f ! -name script -delete
    golden_run "$bin" "$case_dir" "$case_dir"
    echo "$case_dir: status $(cat "$case_dir/status"), $(golden_outputs "$case_dir" | wc -l) files"
  done
}
