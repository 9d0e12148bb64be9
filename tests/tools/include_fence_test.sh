#!/usr/bin/env bash
# The fence as the compiler keeps it: with the include folders the services
# and the flow are built with, a backend's, a tool's, a test's or SDL's header
# is not found at all, while their own headers and the interface are.
#   include_fence_test.sh SOURCE_DIR CXX SERVICES_DIRS APP_DIRS [SDL_DIRS]
# Each *_DIRS is a target's include folders, joined by ':'; SDL_DIRS, those of
# the SDL backend, is given when the desktop is built.
set -uo pipefail
source_dir=$1 cxx=$2 services_dirs=$3 app_dirs=$4 sdl_dirs=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Compiles a file holding only `#include "HEADER"` with the folders DIRS.
compile() {
  local dirs=$1 header=$2 flags=() dir dir_list
  IFS=: read -ra dir_list <<<"$dirs"
  for dir in "${dir_list[@]}"; do flags+=("-I$dir"); done
  printf '#include "%s"\n' "$header" >"$work/probe.cpp"
  (cd "$work" && "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" probe.cpp) >"$work/out" 2>&1
}

sees() {
  local who=$1 dirs=$2 header=$3
  compile "$dirs" "$header" || { fail "$who cannot include $header:"; cat "$work/out" >&2; }
}

not_found() {
  local who=$1 dirs=$2 header=$3
  if compile "$dirs" "$header"; then
    fail "$who can include $header"
  elif ! grep -qF -e "$header: No such file or directory" -e "'$header' file not found" "$work/out"; then
    fail "$who fails on $header for another reason than not finding it:"
    cat "$work/out" >&2
  fi
}

# The header must be there to be fenced off: a missing one would prove nothing.
blind_to() {
  [ -f "$source_dir/$3" ] || { fail "no $3 in the source tree to fence off"; return; }
  not_found "$@"
}

beyond=(platform/shared/host_keys.h platform/shared/png_writer.h platform/headless/headless_platform.h platform/sdl/sdl_window.h platform/web/web_platform.h
        tools/headless/script.h tests/support/machine_fixture.h bench/pass_setup.h)

sees services "$services_dirs" services/step.h
sees services "$services_dirs" platform/platform.h
for header in "${beyond[@]}"; do blind_to services "$services_dirs" "$header"; done

sees app "$app_dirs" app/program.h
sees app "$app_dirs" services/step.h
sees app "$app_dirs" platform/platform.h
for header in "${beyond[@]}"; do blind_to app "$app_dirs" "$header"; done

# SDL's own folder is on no system path; only the SDL backend's folders have it.
if [ -n "$sdl_dirs" ]; then
  sees "the SDL backend" "$sdl_dirs" SDL.h
  not_found services "$services_dirs" SDL.h
  not_found app "$app_dirs" SDL.h
fi

[ "$failed" = 0 ] || exit 1
echo "include fence: the services and the flow find their own headers and the interface, and nothing beyond"
