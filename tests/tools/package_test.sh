#!/usr/bin/env bash
# The Debian package: lintian finds nothing wrong with it, with no tag
# overridden; its programs are hardened and its desktop entries valid; the
# sources build it again byte for byte in another folder; it holds what it
# should, installs with apt-get, its programs run from /usr, and a purge takes
# every file of it away again. Installs for real, so it needs root (or sudo).
set -uo pipefail
deb=$(realpath "$1")
sources=$(realpath "$(dirname "$0")/../..")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
apt() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "$@" -y -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }; }
installed() { dpkg-query -W -f='${Status}' polvane 2>/dev/null | grep -q "install ok installed"; }

# Errors and warnings fail, and none may hide behind an override.
if lintian --no-override --fail-on error,warning --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian: no errors or warnings"
else
  fail "lintian: $(cat "$work/lintian.log")"
fi

version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$deb" Section)" = math ] && pass "section math" || fail "section: $(dpkg-deb -f "$deb" Section)"
# SDL's message box on a desktop with Wayland alone.
[ "$(dpkg-deb -f "$deb" Recommends)" = zenity ] && pass "recommends zenity" \
  || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# Depends comes from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libgif7; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] && pass "depends on $library" || fail "no $library in Depends: $depends"
done

# Paths as installed, without the archive's leading dot; folders end in a slash.
dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $6 }' >"$work/paths"
for file in /usr/bin/polvane /usr/bin/polvane386 /usr/bin/polvane-headless \
            /usr/libexec/polvane/polvane-headless-polvane /usr/libexec/polvane/polvane-headless-polvane386 \
            /usr/share/applications/polvane.desktop /usr/share/applications/polvane386.desktop \
            /usr/share/icons/hicolor/scalable/apps/polvane.svg /usr/share/icons/hicolor/64x64/apps/polvane.png \
            /usr/share/man/man6/polvane.6.gz /usr/share/man/man6/polvane386.6.gz \
            /usr/share/man/man1/polvane-headless.1.gz /usr/share/doc/polvane/copyright \
            /usr/share/doc/polvane/changelog.gz; do
  grep -qxF "$file" "$work/paths" && pass "holds $file" || fail "does not hold $file"
done

dpkg-deb -x "$deb" "$work/root"
programs=("$work"/root/usr/bin/* "$work"/root/usr/libexec/polvane/*)
# Debian's default hardening: PIE, stack protector, _FORTIFY_SOURCE, full RELRO and BIND_NOW.
if hardening-check --quiet --nocfprotection "${programs[@]}" >"$work/hardening.log" 2>&1; then
  pass "hardened: ${programs[*]##*/}"
else
  fail "hardening-check: $(cat "$work/hardening.log")"
fi
# Hints too: a menu shows an entry with two main categories twice.
for entry in "$work"/root/usr/share/applications/*.desktop; do
  report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] && pass "desktop-file-validate ${entry##*/}" \
    || fail "desktop-file-validate: $report"
done

# The same sources and date make the same bytes, built in another folder and with another
# umask (002 is many a desktop user's).
if (umask 002 && DEB_BUILD_DIR="$work/build" "$sources/dev.sh" deb "$work/again" >"$work/again.log" 2>&1); then
  again=("$work"/again/*.deb)
  cmp "$deb" "${again[0]}" >"$work/cmp.log" 2>&1 && pass "built again in another folder and umask: the same bytes" \
    || fail "built again in another folder and umask, it differs: $(cat "$work/cmp.log")"
else
  fail "building the package again: $(tail -n 20 "$work/again.log")"
fi

# Also when a run stopped half way, with only its configuration left.
state=$(dpkg-query -W -f='${db:Status-Status}' polvane 2>/dev/null)
if [ -n "$state" ] && [ "$state" != not-installed ]; then
  echo "polvane is $state from an earlier run: purging it first"
  apt purge polvane || exit 1
fi
apt install --no-install-recommends "$deb" || { echo "FAIL: apt-get install $deb" >&2; exit 1; }
installed && pass "installed $version" || fail "apt-get install left polvane not installed"

for program in polvane polvane386; do
  output=$(/usr/bin/$program --version 2>&1)
  status=$?
  [ "$status" = 0 ] && [[ $output == *"$version"* ]] && pass "/usr/bin/$program --version: $output" \
    || fail "/usr/bin/$program --version: status $status, $output"
done
status=0
/usr/bin/polvane-headless --program polvane --keys ' 5<Enter>5<Enter> ' --out "$work/out" >"$work/headless.log" 2>&1 \
  || status=$?
[ "$status" = 0 ] && [ -s "$work/out/final.png" ] && pass "/usr/bin/polvane-headless records a run" \
  || fail "/usr/bin/polvane-headless: status $status, $(cat "$work/headless.log")"

apt purge polvane || fail "apt-get purge polvane"
installed && fail "polvane is still installed after the purge"
# A folder may stay only while another package has it too.
left=()
while read -r path; do
  case $path in
    */) path=${path%/}
        [ -z "$path" ] || [ ! -d "$path" ] || dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path/") ;;
    *)  [ ! -e "$path" ] && [ ! -L "$path" ] || left+=("$path") ;;
  esac
done <"$work/paths"
[ ${#left[@]} -eq 0 ] && pass "the purge leaves none of the package's $(grep -vc '/$' "$work/paths") files" \
  || fail "left after the purge: ${left[*]}"

echo "$failures failed"
[ "$failures" -eq 0 ]
