#!/usr/bin/env bash
# Builds, runs and tests polvane on a Debian or Ubuntu machine, installing
# whatever Debian packages are missing first.
#
#   ./dev.sh run [polvane|polvane386] [OPTION...]
#                                       build a program (default polvane) alone and run it, with the OPTIONs
#                                       given, such as --pace 200 (./dev.sh run polvane --help)
#   ./dev.sh test                       build and run the whole test suite: the tests, the same
#                                       tests under ASan and UBSan, the desktop tests under TSan,
#                                       the web pages in headless Chromium, each fuzz target briefly,
#                                       and the Debian package (lintian, installed, run and purged)
#   ./dev.sh check [fast]               only the tests, in the normal build (fast: all but the slow
#                                       ones, those labelled slow in tests/CMakeLists.txt)
#   ./dev.sh format [check]             rewrite the C++ files as .clang-format says (or only list
#                                       those that differ, failing if any do)
#   ./dev.sh deb [FOLDER]               build the Debian package, polvane_VERSION_ARCH.deb, into FOLDER
#                                       (default here), in build-deb (DEB_BUILD_DIR=... for another) with
#                                       Debian's hardening: the same sources give the same bytes
#   ./dev.sh build [CMAKE-OPTIONS...]   build only (BUILD_DIR=... for another folder, -D... to configure it)
#   ./dev.sh golden                     build and write the golden replays' expected files anew
#                                       (tests/golden), to be reviewed like code
#   ./dev.sh bench [OPTION...]          build and run the benchmarks, with Google Benchmark's OPTIONs
#   ./dev.sh sanitize                   the test suite under ASan and UBSan
#   ./dev.sh tsan                       the desktop tests under ThreadSanitizer
#   ./dev.sh fuzz [SECONDS]             each fuzz target for a while (default 60 s)
#   ./dev.sh soak [ROUNDS]              long headless runs of both programs (default 200)
#   ./dev.sh idle [SECONDS]             what a waiting program costs: CPU and wake-ups (default 10 s)
#   ./dev.sh web [serve|test|bench [ROUNDS]]
#                                       build both web pages into build-web/site, and the benchmark page
#                                       into build-web/bench-site (and serve the site on 127.0.0.1, test
#                                       it in headless Chromium, or set the pages' load beside a minimal
#                                       page's and their speed beside the bare loop's in the same browser
#                                       and the native benchmark's, the median of ROUNDS, default 3)
set -euo pipefail
cd "$(dirname "$0")"
# The script as it is named from here, wherever it was started from.
self=./${0##*/}

BUILD_DIR=${BUILD_DIR:-build}
# The package is built with Debian's flags, so in a folder of its own.
DEB_BUILD_DIR=${DEB_BUILD_DIR:-build-deb}
PACKAGES=(build-essential cmake pkg-config libsdl2-dev libx11-dev libxfixes-dev libpng-dev libgif-dev zlib1g-dev
          librsvg2-bin libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils openbox imagemagick procps
          clang libclang-rt-dev clang-format libwayland-dev weston xwayland)

install_missing_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "dev.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

job_count() { nproc 2>/dev/null || echo 2; }

# Two builds in one folder at once link the same programs, and make deletes a program whose
# link the other one broke: each waits for the folder to be its own.
in_build_folder() {
  mkdir -p "$BUILD_DIR"
  flock "$BUILD_DIR/.dev.sh.lock" "$@"
}

configure() {
  install_missing_packages
  in_build_folder cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() {
  configure "$@"
  in_build_folder cmake --build "$BUILD_DIR" -j "$(job_count)"
}

# Builds the package in $DEB_BUILD_DIR into folder $1; its path is left in $deb. Debian's default
# flags with all its hardening (stack protector, _FORTIFY_SOURCE, full RELRO, BIND_NOW), and
# every date the last commit's, so the same sources give the same bytes in any build folder.
build_deb() {
  PACKAGES+=(dpkg-dev file lintian)
  install_missing_packages
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null ||
                                           dpkg-parsechangelog -l packaging/changelog -S Timestamp)}
  export SOURCE_DATE_EPOCH
  local flags=(env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get)
  mkdir -p "$DEB_BUILD_DIR"
  # Named alike in every build folder: the folder's path would change the programs' build IDs.
  local same_name="-ffile-prefix-map=$(realpath "$DEB_BUILD_DIR")=build"
  BUILD_DIR=$DEB_BUILD_DIR build -DPOLVANE_TESTS=OFF -DPOLVANE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$("${flags[@]}" CPPFLAGS) $("${flags[@]}" CXXFLAGS) $same_name" \
    -DCMAKE_EXE_LINKER_FLAGS="$("${flags[@]}" LDFLAGS)"
  rm -rf "$DEB_BUILD_DIR/package"
  # CPack gives the package's own members the umask's modes.
  (umask 022 && cpack --config "$DEB_BUILD_DIR/CPackConfig.cmake" -B "$DEB_BUILD_DIR/package" >"$DEB_BUILD_DIR/cpack.log") ||
    { cat "$DEB_BUILD_DIR/cpack.log"; exit 1; }
  local made=("$DEB_BUILD_DIR"/package/*.deb)
  deb=$1/${made[0]##*/}
  mkdir -p "$1"
  mv "${made[0]}" "$deb"
  echo "dev.sh: built $deb"
}

# The usage above, without its comment marks.
usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1' "$self" | sed 's/^# \{0,1\}//'; }

# A command given words it does not take: its own line of the usage above, on stderr, and status 2.
refuse() {
  usage | sed -n "s|^  \(\./dev\.sh $1\( [^ ]\{1,\}\)*\)\( \{2,\}.*\)\{0,1\}$|usage: \1|p" >&2
  exit 2
}

whole_number() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }

# The command's words ($2 on) are none, or the one word $1.
alone_or_with() { [ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$3" = "$1" ]; }; }

command=${1:-}
# Each command's words are checked before anything is installed or built.
case "$command" in
  test|golden|sanitize|tsan) [ $# -eq 1 ] || refuse "$command" ;;
  deb) [ $# -le 2 ] || refuse deb ;;
  format) alone_or_with check "$@" || refuse format ;;
  check) alone_or_with fast "$@" || refuse check ;;
  fuzz|soak|idle) [ $# -eq 1 ] || { [ $# -eq 2 ] && whole_number "$2"; } || refuse "$command" ;;
  run) case ${2:-} in ''|polvane|polvane386|-*) ;; *) refuse run ;; esac ;;
  web)
    case ${2:-} in
      ''|serve|test) [ $# -le 2 ] ;;
      bench) [ $# -eq 2 ] || { [ $# -eq 3 ] && whole_number "$3"; } ;;
      *) false ;;
    esac || refuse web
    ;;
esac
case "$command" in
  run)
    # The program's name may be left out; what follows is the program's own.
    program=polvane
    if [ "${2:-}" = polvane ] || [ "${2:-}" = polvane386 ]; then
      program=$2
      shift
    fi
    # The program and what it links, none of the others.
    configure
    in_build_folder cmake --build "$BUILD_DIR" -j "$(job_count)" --target "$program"
    exec "$BUILD_DIR/bin/$program" "${@:2}"
    ;;
  test)
    "$self" format check
    "$self" check
    # What the package test checks the package with.
    PACKAGES+=(devscripts desktop-file-utils)
    build_deb .
    tests/tools/package_test.sh "$deb"
    "$self" sanitize
    "$self" tsan
    "$self" web test
    "$self" fuzz 20
    ;;
  format)
    install_missing_packages
    # The code's own folders: nothing generated lies there but the font's table, kept formatted too.
    mapfile -t sources < <(find app services platform tools tests bench -name '*.cpp' -o -name '*.h' | sort)
    if [ "${2:-}" != check ]; then
      clang-format -i "${sources[@]}"
      exit 0
    fi
    differ=()
    for source in "${sources[@]}"; do
      clang-format --dry-run --Werror "$source" >/dev/null 2>&1 || differ+=("$source")
    done
    if [ ${#differ[@]} -ne 0 ]; then
      printf 'dev.sh: not as .clang-format says (./dev.sh format rewrites them):\n' >&2
      printf '  %s\n' "${differ[@]}" >&2
      exit 1
    fi
    echo "dev.sh: ${#sources[@]} C++ files, all as .clang-format says"
    ;;
  check)
    build
    quick=()
    [ "${2:-}" = fast ] && quick=(--label-exclude slow)
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(job_count)" "${quick[@]}"
    ;;
  deb)
    build_deb "${2:-.}"
    ;;
  build)
    # Anything after the command goes to CMake, as -D options for the build folder.
    build "${@:2}"
    ;;
  golden)
    build
    source tests/tools/golden_case.sh
    golden_rewrite "$BUILD_DIR/bin" tests/golden
    echo "dev.sh: the expected files in tests/golden are rewritten: review their diff (git diff, and the"
    echo "        pictures) as you would code before you commit them"
    ;;
  bench)
    # The movie's benchmark sets its size beside gifsicle's.
    PACKAGES+=(gifsicle)
    build
    for program in polvane polvane386; do
      echo "== $program"
      "$BUILD_DIR/bin/polvane_bench_$program" "${@:2}"
    done
    ;;
  sanitize)
    BUILD_DIR=build-sanitize build -DPOLVANE_SANITIZE=ON -DPOLVANE_BENCH=OFF
    ctest --test-dir build-sanitize --output-on-failure -j "$(job_count)"
    ;;
  tsan)
    BUILD_DIR=build-tsan build -DPOLVANE_TSAN=ON -DPOLVANE_BENCH=OFF
    ctest --test-dir build-tsan --output-on-failure -R '^desktop\.'
    ;;
  soak)
    build
    for program in polvane polvane386; do "$BUILD_DIR/bin/polvane-soak-$program" "${2:-200}"; done
    ;;
  web)
    PACKAGES=(cmake emscripten binaryen python3 chromium chromium-driver python3-selenium imagemagick)
    # The test's axe-core comes through npm; a Node.js from elsewhere may bring its own npm.
    if [ "${2:-}" = test ] && ! command -v npm >/dev/null; then PACKAGES+=(npm); fi
    # The test's other engines, with a display for WebKitGTK's window and a sound server for their Web Audio.
    if [ "${2:-}" = test ]; then
      PACKAGES+=(firefox-esr python3-websocket webkit2gtk-driver xvfb pulseaudio pulseaudio-utils)
    fi
    install_missing_packages
    # Debian's emcc finds Debian's acorn only through this.
    export NODE_PATH=/usr/share/nodejs
    # The benchmark page is built too, into build-web/bench-site beside the site.
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DPOLVANE_WEB=ON -DPOLVANE_DESKTOP=OFF \
      -DPOLVANE_TESTS=OFF -DPOLVANE_BENCH=ON -DPOLVANE_TOOLS=OFF >/dev/null
    cmake --build build-web -j "$(job_count)"
    echo "dev.sh: the pages are in build-web/site"
    if [ "${2:-}" = test ]; then
      # The expected pictures come from the native recorder.
      "$self" build
      # axe-core, for the test alone: installed beside the site, never in it.
      tools=build-web/test-tools
      if ! cmp -s tests/web/package-lock.json "$tools/package-lock.json" ||
         [ ! -f "$tools/node_modules/axe-core/axe.min.js" ]; then
        mkdir -p "$tools"
        cp tests/web/package.json tests/web/package-lock.json "$tools/"
        (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
      fi
      exec /usr/bin/python3 tests/web/web_test.py "$BUILD_DIR/bin" build-web/site \
        "$tools/node_modules/axe-core/axe.min.js"
    fi
    if [ "${2:-}" = bench ]; then
      "$self" build
      /usr/bin/python3 bench/web_load.py build-web/site build-web/bench/floor "${3:-3}"
      exec /usr/bin/python3 bench/web_bench.py "$BUILD_DIR/bin" build-web/site "${3:-3}"
    fi
    if [ "${2:-}" = serve ]; then
      port=${PORT:-8640}
      exec /usr/bin/python3 tools/web/site_server.py build-web/site "$port"
    fi
    ;;
  idle)
    build
    tools/idle/measure_idle.sh "$BUILD_DIR/bin" "${2:-10}"
    ;;
  fuzz)
    seconds=${2:-60}
    install_missing_packages
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPOLVANE_FUZZ=ON -DPOLVANE_DESKTOP=OFF \
      -DPOLVANE_TESTS=OFF -DPOLVANE_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j "$(job_count)"
    mkdir -p build-fuzz/corpus
    for target in build-fuzz/bin/fuzz_*; do
      name=$(basename "$target")
      echo "dev.sh: fuzzing $name for ${seconds} s"
      mkdir -p "build-fuzz/corpus/$name"
      # A crash stops the run with a non-zero status and leaves its input in build-fuzz/.
      (cd build-fuzz && "bin/$name" -max_total_time="$seconds" "corpus/$name" "../tests/fuzz/seeds" \
         >"$name.log" 2>&1) || { tail -n 40 "build-fuzz/$name.log"; exit 1; }
      tail -n 1 "build-fuzz/$name.log"
    done
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac
