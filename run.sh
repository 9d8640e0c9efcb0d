#!/usr/bin/env bash
# Installs what the game needs (Debian 12 or 13), builds the game alone into build/game and starts it
# there. It says what it does in a few lines; the details go to build/install.log and build/build.log.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

install_missing --log build/install.log "${GAME_PACKAGES[@]}"
echo "korvane: building (log: build/build.log)"
build_game_quietly

if [ -z "${DISPLAY:-}" ]; then
  echo "korvane: no display to open the game's window on (DISPLAY is not set)." >&2
  exit 1
fi
echo "korvane: starting"
cd build/game
exec ./korvane
