#!/usr/bin/env bash
# Builds the Debian packages of the game (no tests, no benchmarks) in build-package/ and prints
# their paths: the game, korvane_<version>_<arch>.deb, and its media, korvane-data_<version>_all.deb;
# install both with `sudo apt install ./build-package/korvane*.deb`.
# The build is Debian's: dpkg-buildflags' hardened flags (all hardening features), and
# reproducible: the time stamps are the last commit's and the program's layout does not depend
# on the building machine or folder, so one commit gives the same bytes wherever it is built.
# CMAKE_BUILD_PARALLEL_LEVEL caps the compile jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
# Files made while packaging are readable by all, as dpkg-buildpackage makes them.
umask 022
source tools/packages.sh

install_missing --log build-package/install.log "${GAME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
log=build-package/build.log
mkdir -p build-package
if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
  echo "korvane: the package is made from a git checkout (its changelog and dates are the history's)" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH
# dpkg-buildflags maps this folder to "." in the program's debugging and file names.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
compile_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
link_flags=$(dpkg-buildflags --get LDFLAGS)
rm -f build-package/*.deb
if ! { cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
         -DKORVANE_UNITY_CORES=4 "-DCMAKE_CXX_FLAGS=$compile_flags" "-DCMAKE_EXE_LINKER_FLAGS=$link_flags" &&
       cmake --build build-package -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" &&
       (cd build-package && cpack -G DEB); } >"$log" 2>&1; then
  echo "korvane: making the package failed; the whole log is in $log" >&2
  tail -n 5 "$log" >&2
  exit 1
fi
ls "$PWD"/build-package/*.deb
