#!/usr/bin/env bash
# Installs what the game needs (Debian 12), builds it into build/game and starts it there.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

install_missing "${GAME_PACKAGES[@]}"
build_game

if [ -z "${DISPLAY:-}" ]; then
  echo "korvane: no display to open the game's window on (DISPLAY is not set)." >&2
  exit 1
fi
cd build/game
exec ./korvane
