# Shared by run.sh and test.sh: the Debian packages and the build.

GAME_PACKAGES=(build-essential cmake pkg-config libogre-1.12-dev libois-dev
  libgl1-mesa-dri fonts-dejavu-core)
# libx11-dev: the real-window tests talk to their private X server through Xlib.
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev libx11-dev xvfb xdotool x11-utils x11-apps
  imagemagick)

install_missing() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" </dev/null
}

build_game() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)"
}

# The same game and tests with the sanitizers (the root CMake's KORVANE_SANITIZE), in build-asan.
build_sanitized() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON >/dev/null
  # The media tool is a build step, not under test here (the normal build runs its tests), and
  # the engine trips two checks in it: its PNG encoder frees a malloc'd block with delete[],
  # and submeshes of manual meshes that were never loaded are not freed when the mesh goes.
  ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0 \
    cmake --build build-asan -j "$(nproc)" --target korvane_media
  cmake --build build-asan -j "$(nproc)"
}

# How the sanitized tests run: stop at the first report, with a stack; leaks checked at exit.
sanitized_test_options() {
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:alloc_dealloc_mismatch=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}
