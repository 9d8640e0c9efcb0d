# Shared by run.sh, test.sh and package.sh: the Debian packages and the builds.

# What building and playing the game needs. libx11-dev, libxt-dev: the game talks to the X
# server itself (screen size, close requests, X faults, its window's size) and closes the
# engine's Xt dialog; libgl-dev: it asks GL for the largest viewport the renderer can draw.
# libopenal-dev, libsndfile1-dev: sound is played through OpenAL Soft from files libsndfile reads.
GAME_PACKAGES=(build-essential cmake pkg-config libogre-1.12-dev libois-dev libx11-dev libxt-dev
  libgl-dev libopenal-dev libsndfile1-dev libgl1-mesa-dri fonts-dejavu-core)
# libx11-xcb-dev: the renderer may ask its window's size through XCB too, and the game limits
# that answer on the XCB connection under the engine's own display.
GAME_PACKAGES+=(libx11-xcb-dev)
# libsdl2-dev: gamepads, through SDL's game-controller interface (no SDL window or sound).
GAME_PACKAGES+=(libsdl2-dev)
# What making the Debian packages adds: CPack reads the program's library needs through
# dpkg-shlibdeps, which needs file(1); the changelog and the dates come from git's history; the
# icon's PNG renderings from librsvg's rsvg-convert.
PACKAGE_PACKAGES=(dpkg-dev file git librsvg2-bin)
# What the tests and the benchmarks add (the package's own tests need PACKAGE_PACKAGES too, and
# check the packages with Debian's own tools: lintian, appstreamcli, desktop-file-validate, man;
# the visual tests read the records' HUD lines back as text with tesseract; sox draws the
# spectrograms of the sounds and of a journey's mix; the bench counts a frame's instructions
# with valgrind's callgrind).
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps valgrind
  imagemagick lintian appstream desktop-file-utils man-db ccache tesseract-ocr tesseract-ocr-eng sox
  # The sound tests and the journey's picture measure loudness and true peak (EBU R128) with it.
  libebur128-dev)

# Installs the packages of the list that are missing. With a log file as first argument
# (install_missing --log FILE pkg...), apt's own output goes there instead of the terminal.
install_missing() {
  local log=""
  if [ "${1:-}" = --log ]; then log=$2; shift 2; fi
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "korvane: installing ${missing[*]}"
  if [ -n "$log" ]; then
    mkdir -p "$(dirname "$log")"
    if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
           "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
             --no-install-recommends "${missing[@]}"; } </dev/null >"$log" 2>&1; then
      echo "korvane: installing failed; apt's output is in $log" >&2
      tail -n 5 "$log" >&2
      return 1
    fi
  else
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}" </dev/null
  fi
}

# The game alone (no tests, no benchmarks, none of their tools) into build/game. Quiet: the
# compiler's output goes to build/build.log, which an error points to.
build_game_quietly() {
  local log=build/build.log
  mkdir -p build
  if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
         cmake --build build -j "$(nproc)" --target korvane; } >"$log" 2>&1; then
    echo "korvane: the build failed; the whole log is in $log" >&2
    grep -m 5 -E 'error|Error' "$log" >&2 || tail -n 5 "$log" >&2
    return 1
  fi
}

# The test builds compile through ccache when it is there: its cache, in the user's cache folder,
# is kept from one run to the next on this machine, so a later run (in this clone or in a fresh
# one at the same place) compiles only what changed. Paths below the clone are hashed relative
# to it, and the build folder is left out of the hash. Set in the build's own settings, so any
# later build of that folder (a test's, a developer's) goes through it too.
compiler_cache_option() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;ccache"
  else
    echo "-UCMAKE_CXX_COMPILER_LAUNCHER"
  fi
}

# The game, its tests and its benchmarks into build/, with the compiler's output shown.
build_all() {
  local cache
  cache=$(compiler_cache_option)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$cache" >/dev/null
  cmake --build build -j "$(nproc)"
}

# The same game and tests with the sanitizers (the root CMake's KORVANE_SANITIZE), in build-asan.
build_sanitized() {
  local cache
  cache=$(compiler_cache_option)
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKORVANE_SANITIZE=ON \
    "$cache" >/dev/null
  # The media tool is a build step, not under test here (the normal build runs its tests), and
  # the engine trips two checks in it: its PNG encoder frees a malloc'd block with delete[],
  # and submeshes of manual meshes that were never loaded are not freed when the mesh goes.
  ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0 \
    cmake --build build-asan -j "$(nproc)" --target korvane_media
  cmake --build build-asan -j "$(nproc)"
}

# How the sanitized tests run: stop at the first report, with a stack; leaks checked at exit.
# Every process the tests run reads the leak suppressions, the games a test runs as an
# unprivileged user among them, which cannot enter a checkout in a private home such as root's:
# they are read from a copy readable by all, in a folder of its own that goes when the shell ends.
sanitized_test_options() {
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:alloc_dealloc_mismatch=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  sanitizer_folder=$(mktemp -d)
  trap 'rm -rf "$sanitizer_folder"' EXIT
  chmod 755 "$sanitizer_folder"
  install -m 644 tests/sanitizer-leaks.supp "$sanitizer_folder/"
  export LSAN_OPTIONS="suppressions=$sanitizer_folder/sanitizer-leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}
