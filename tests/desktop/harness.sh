# What the desktop test scripts share: a work folder, the verdicts, and the
# end that stops what a script started and keeps the work of a failed run.
# A script sources it, then lists the pids to stop in `stopped_at_exit`.
work=$(mktemp -d)
chmod 700 "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
stopped_at_exit=()
cleanup() {
  for process in "${stopped_at_exit[@]}"; do kill "$process" 2>/dev/null; done
  pkill -P $$ 2>/dev/null
  # A failure leaves its pictures for a look.
  if [ -n "${KEEP_WORK:-}" ] || [ "$failures" -gt 0 ]; then echo "work: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
# Sets $status once the program $pid has ended, killing it after SECONDS.
ended_within() {  # ended_within SECONDS
  timeout "$1" tail -s 0.05 --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
}
# Waits until the program $pid has blocked the terminal's signals and holds a
# connection, as it has once it talks with a display.
connecting() {
  for _ in $(seq 200); do
    # SigBlk holds terminate, bit 15 from the right.
    blocked=$(awk '/^SigBlk:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    [ -n "$blocked" ] && [ $((0x$blocked >> 14 & 1)) = 1 ] &&
      ls -l "/proc/$pid/fd" 2>/dev/null | grep -q socket: && return 0
    sleep 0.05
  done
  return 1
}

# The visible window named NAME of process PID, once it is up, for up to 20 s;
# nothing if the process ends first. Only that process's: one of a program
# that is closing may still be up. A search dies when a window it looks at
# goes meanwhile, so it is asked again.
window_of() {  # window_of PID NAME
  local found=""
  for _ in $(seq 80); do
    found=$(timeout 5 xdotool search --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1)
    [ -n "$found" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.25
  done
  echo "$found"
}
