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
