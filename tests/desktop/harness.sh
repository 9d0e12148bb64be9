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
