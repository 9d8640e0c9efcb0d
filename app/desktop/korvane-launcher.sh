#!/bin/sh
# Starts the installed Korvane from the player's own folder. The game reads its configuration
# files from its working directory and writes its settings (ogre.cfg) and log (Ogre.log) there,
# so every player gets a folder of their own and nothing is written under the install prefix.
set -e

here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
data="$prefix/share/games/korvane"
program="$prefix/lib/games/korvane/korvane"

folder="${XDG_CONFIG_HOME:-$HOME/.config}/korvane"
mkdir -p "$folder"
# The engine's plug-in and media lists, and the defaults, follow the installed game, so an
# upgrade brings its own; the player's chosen settings stay theirs once the first start made them.
cp "$data/plugins.cfg" "$data/resources.cfg" "$data/ogre.cfg.default" "$folder/"
if [ ! -e "$folder/ogre.cfg" ]; then
  cp "$data/ogre.cfg.default" "$folder/ogre.cfg"
fi

cd "$folder"
exec "$program" "$@"
