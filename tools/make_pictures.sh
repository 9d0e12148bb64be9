#!/usr/bin/env bash
# Makes the README's pictures and its movie with the headless recorder, from the scripts in
# docs/: the same pictures on every run; and three screenshots of the web page in headless
# Chromium (./dev.sh web builds the site first).
#   tools/make_pictures.sh [BUILD_DIR [WEB_SITE_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
site=${2:-build-web/site}
[ -f "$site/polvane.html" ] || { echo "make_pictures.sh: no web site in $site: run ./dev.sh web first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/bin/polvane-headless" --program polvane --script docs/title.script --out "$out/title" || [ $? -eq 124 ]
"$build/bin/polvane-headless" --program polvane --time 36000.5 --script docs/polyline.script --out "$out/polyline"
"$build/bin/polvane-headless" --program polvane --time 36000.5 --script docs/smoothing.script --out "$out/smoothing" \
  --movie "$out/smoothing.gif"
cp "$out/title/title.png" docs/title.png
cp "$out/polyline/polyline-drawn.png" docs/polyline-drawn.png
cp "$out/polyline/polyline-smoothing.png" docs/polyline-smoothing.png
cp "$out/smoothing.gif" docs/smoothing.gif
echo "docs/title.png docs/polyline-drawn.png docs/polyline-smoothing.png docs/smoothing.gif"
/usr/bin/python3 tests/web/page_pictures.py "$site" docs >/dev/null
echo "docs/web-desktop.png docs/web-phone.png docs/web-phone-sideways.png"
