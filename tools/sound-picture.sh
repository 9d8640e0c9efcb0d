#!/usr/bin/env bash
# Draws docs/sound.png: the spectrogram of a short scripted journey's mix (tests/SoundPicture.cpp
# plays it through the game's own sound set-up), 0 to 8 kHz, with each event labelled where it
# happens. Needs a build with the tests (default build/) and sox and ImageMagick (TEST_PACKAGES).
#
# Usage: tools/sound-picture.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

cmake --build "$BUILD" --target korvane_soundpicture >/dev/null
# Run where the game runs, writing only into the scratch folder.
(cd "$BUILD/game" && ../tests/korvane_soundpicture "$OUT/mix.wav" >/dev/null 2>"$OUT/marks.txt")

WIDTH=1400 HEIGHT=300 TOP=70 LEFT=60 BOTTOM=30
sox "$OUT/mix.wav" -n remix - rate 16k spectrogram -x "$WIDTH" -y "$HEIGHT" -z 80 -r -o "$OUT/raw.png"
seconds=$(soxi -D "$OUT/mix.wav")

draw=()
row=0
while read -r word at label; do
  [ "$word" = mark ] || continue
  x=$(awk -v t="$at" -v d="$seconds" -v w="$WIDTH" -v l="$LEFT" 'BEGIN { printf "%d", l + t / d * w }')
  y=$((18 + 20 * row))
  draw+=(-stroke '#ffffffa0' -draw "line $x,$((y + 4)) $x,$((TOP + HEIGHT))" -stroke none -fill white
         -annotate "+$((x + 3))+$((y + 2))" "$label")
  row=$(((row + 1) % 3))
done <"$OUT/marks.txt"
ticks=()
for ((s = 0; s <= ${seconds%.*}; s += 1)); do
  x=$(awk -v t="$s" -v d="$seconds" -v w="$WIDTH" -v l="$LEFT" 'BEGIN { printf "%d", l + t / d * w }')
  ticks+=(-draw "line $x,$((TOP + HEIGHT)) $x,$((TOP + HEIGHT + 5))" -annotate "+$((x - 4))+$((TOP + HEIGHT + 20))" "$s")
done

convert "$OUT/raw.png" -background '#101018' -gravity northwest -splice "${LEFT}x${TOP}" \
  -gravity southeast -splice "20x${BOTTOM}" -gravity northwest \
  -font DejaVu-Sans -pointsize 13 "${draw[@]}" -stroke '#c0c0c0' -fill '#c0c0c0' "${ticks[@]}" \
  -stroke none -annotate "+8+$((TOP + 8))" "8 kHz" -annotate "+8+$((TOP + HEIGHT))" "0" \
  -annotate "+$((LEFT + 10))+$((TOP + HEIGHT + 20))" "s" docs/sound.png
echo "docs/sound.png: $seconds s of the journey's mix"
