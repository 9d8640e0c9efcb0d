#!/usr/bin/env bash
# Installs what the game and its tests need (Debian 12), builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

install_missing "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_game
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
