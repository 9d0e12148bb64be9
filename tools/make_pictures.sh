#!/usr/bin/env bash
# Makes the README's pictures with the headless recorder, from the scripts in
# docs/: the same pictures on every run.
#   tools/make_pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/bin/polvane-headless" --program polvane --script docs/title.script --out "$out/title" || [ $? -eq 124 ]
"$build/bin/polvane-headless" --program polvane --time 36000.5 --script docs/polyline.script --out "$out/polyline"
cp "$out/title/title.png" docs/title.png
cp "$out/polyline/polyline-drawn.png" docs/polyline-drawn.png
cp "$out/polyline/polyline-smoothing.png" docs/polyline-smoothing.png
echo "docs/title.png docs/polyline-drawn.png docs/polyline-smoothing.png"
