#!/usr/bin/env bash
# What `cmake --install` puts in a prefix, and that the installed recorder
# front finds its recorders there.
set -uo pipefail
build=$1
desktop=$2  # 1 when the desktop programs are built
# Then the build's install folders, as GNUInstallDirs chose them: bin, libexec, man, data.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
# Relative folders are within the prefix.
in_prefix() { case $1 in /*) echo "$1" ;; *) echo "$prefix/$1" ;; esac; }
bindir=$(in_prefix "$3")
libexecdir=$(in_prefix "$4")
mandir=$(in_prefix "$5")
datadir=$(in_prefix "$6")

programs=("$bindir/polvane-headless" "$libexecdir/polvane/polvane-headless-polvane"
          "$libexecdir/polvane/polvane-headless-polvane386")
pages=("$mandir/man1/polvane-headless.1")
files=()
if [ "$desktop" = 1 ]; then
  programs+=("$bindir/polvane" "$bindir/polvane386")
  pages+=("$mandir/man6/polvane.6" "$mandir/man6/polvane386.6")
  files+=("$datadir/applications/polvane.desktop" "$datadir/applications/polvane386.desktop"
          "$datadir/icons/hicolor/scalable/apps/polvane.svg")
fi
for file in "${programs[@]}"; do
  [ -f "$file" ] && [ -x "$file" ] && pass "installed ${file#"$prefix"/}" || fail "no program ${file#"$prefix"/}"
done
for file in "${pages[@]}" "${files[@]}"; do
  [ -s "$file" ] && pass "installed ${file#"$prefix"/}" || fail "not installed: ${file#"$prefix"/}"
done

# The desktop entries name an icon that is installed.
if [ "$desktop" = 1 ]; then
  for entry in "$datadir"/applications/polvane*.desktop; do
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -s "$datadir/icons/hicolor/scalable/apps/$icon.svg" ] && pass "${entry##*/} names the installed icon $icon" \
      || fail "${entry##*/}: icon '$icon' is not installed"
  done
fi

# The installed front, far from the build tree, starts the installed recorder:
# a script that runs out before the program ends gives 124 and a log.
status=0
"$bindir/polvane-headless" --program polvane --keys x --out "$work/out" --time 1 >/dev/null 2>"$work/front.err" \
  || status=$?
if [ "$status" = 124 ] && grep -q 'exit script-exhausted' "$work/out/events.log"; then
  pass "installed polvane-headless runs the installed recorder"
else
  fail "installed polvane-headless: status $status, $(cat "$work/front.err")"
fi

# Every page reads without a warning, with whichever formatter is there.
if command -v groff >/dev/null; then
  read_page() { groff -man -Tutf8 -ww -z "$1" 2>&1; }
elif command -v man >/dev/null; then
  read_page() { MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null; }
else
  read_page() { :; }
  echo "neither groff nor man: the pages are not read"
fi
for page in "${pages[@]}"; do
  warnings=$(read_page "$page")
  [ -z "$warnings" ] && pass "${page##*/} reads without warnings" || fail "${page##*/}: $warnings"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
