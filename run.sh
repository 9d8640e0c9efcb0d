#!/usr/bin/env bash
# Installs what the game needs (Debian 12), builds it into build/game and starts it there.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

if [ -z "${DISPLAY:-}" ]; then
  echo "korvane: no display found (DISPLAY is not set); start it from a graphical session." >&2
  exit 1
fi

install_missing "${GAME_PACKAGES[@]}"
build_game
cd build/game
exec ./korvane
