#!/usr/bin/env bash
# The program flow and the services know nothing of any host: they include
# only each other, the platform's interface (platform/*.h; none of the folders
# below it, not even the helpers the backends share)
# and the C++ standard library. A backend, SDL, X11 or a file format library
# named there fails the tests.
#   fence_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1

# Prints the includes of the files under the folders given that cross the fence.
crossings() {
  grep -rnE '^[[:space:]]*#[[:space:]]*include' "$@" --include='*.cpp' --include='*.h' |
    grep -vE '#[[:space:]]*include[[:space:]]+"(app|services)/[^"]+"' |
    grep -vE '#[[:space:]]*include[[:space:]]+"platform/[^/"]+\.h"' |
    grep -vE '#[[:space:]]*include[[:space:]]+<[a-z_]+>'
}

# The check must be able to fail: a planted include of each kind is caught.
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
printf '#include <SDL2/SDL.h>\n#include "platform/headless/headless_platform.h"\n#include <png.h>\n#include "SDL.h"\n#include "platform/shared/host_keys.h"\n' \
  >"$planted/planted.cpp"
[ "$(crossings "$planted" | wc -l)" = 5 ] || { echo "FAIL: the fence check misses a planted include" >&2; exit 1; }

found=$(cd "$source_dir" && crossings app services)
if [ -n "$found" ]; then
  echo "FAIL: app/ and services/ include what lies beyond the platform's interface:" >&2
  echo "$found" >&2
  exit 1
fi
echo "fence: app/ and services/ include only each other, the platform's interface and the standard library"
