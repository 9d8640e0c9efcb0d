#!/usr/bin/env bash
# Builds the Debian package of the game (no tests, no benchmarks) in build-package/ and prints
# its path: install it with `sudo apt install ./build-package/korvane_<version>_amd64.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

install_missing --log build-package/install.log "${GAME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
log=build-package/build.log
mkdir -p build-package
if ! { cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
       cmake --build build-package -j "$(nproc)" &&
       (cd build-package && cpack -G DEB); } >"$log" 2>&1; then
  echo "korvane: making the package failed; the whole log is in $log" >&2
  tail -n 5 "$log" >&2
  exit 1
fi
ls "$PWD"/build-package/korvane_*.deb
