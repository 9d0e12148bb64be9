#!/usr/bin/env bash
# Every figure the README sets beside a floor, from one run, one after
# another so that none weighs on another: the desktop's costs while nothing
# moves and its time to the title, the long movie's size and speed, the
# page's load, its costs while nothing moves and its passes, each beside its
# floor measured in the same run, and what ./dev.sh run builds on a fresh
# clone. Needs ./dev.sh build and ./dev.sh web done.
#
#   every_figure.sh [CORES]
#
# CORES (as taskset takes them, default all) is where everything runs.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0-$(($(nproc) - 1))}
pinned=(taskset -c "$cores")
echo "== $(date -u '+%F %T') on cores $cores of $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== the desktop"
env -u DISPLAY "${pinned[@]}" tools/idle/measure_idle.sh build/bin 10 7
echo "== the long movie"
"${pinned[@]}" build/bin/polvane_bench_polvane --benchmark_filter=BM_LongMovie --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true
echo "== the page's load"
"${pinned[@]}" /usr/bin/python3 bench/web_load.py build-web/site build-web/bench/floor 9
echo "== the page's costs and passes"
"${pinned[@]}" /usr/bin/python3 bench/web_bench.py build/bin build-web/site 5
echo "== ./dev.sh run polvane on a fresh clone, beside CMake building the program alone there"
seconds_of() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN { printf "%.1f", end - start }'
}
for round in 1 2 3; do
  clone=$(mktemp -d)
  git clone -q . "$clone"
  run=$(seconds_of "${pinned[@]}" "$clone/dev.sh" run polvane --help)
  rm -rf "$clone/build"
  alone=$(seconds_of "${pinned[@]}" sh -c "cmake -S '$clone' -B '$clone/build' -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
                                           cmake --build '$clone/build' -j $(nproc) --target polvane")
  rm -rf "$clone"
  echo "round $round: ./dev.sh run polvane --help ${run} s, the program alone ${alone} s"
done
echo "== $(date -u '+%F %T'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
