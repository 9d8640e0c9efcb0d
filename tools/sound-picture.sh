#!/usr/bin/env bash
# Draws docs/sound.png: the spectrogram of a short scripted journey's mix (tests/SoundPicture.cpp
# plays it through the game's own sound set-up), 0 to 8 kHz, with each event labelled where it
# happens, and under it the mix's loudness as libebur128 measures it (momentary and short-term
# LUFS) and its true peak (dBTP) against the -1 dBTP ceiling. Needs a build with the tests
# (default build/) and sox and ImageMagick (TEST_PACKAGES).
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
# The loudness panel: 0 dB at its top, LOUDEST_DB below it at its bottom.
PANEL=160 LOUDEST_DB=50
DRAWN=$((HEIGHT + 10 + PANEL))
BOTTOM=60
sox "$OUT/mix.wav" -n remix - rate 16k spectrogram -x "$WIDTH" -y "$HEIGHT" -z 80 -r -o "$OUT/spectrum.png"
seconds=$(soxi -D "$OUT/mix.wav")

# One polyline a measure: column 3 momentary, 4 short-term, 5 true peak.
curve() {
  awk -v c="$1" -v d="$seconds" -v w="$WIDTH" -v h="$PANEL" -v r="$LOUDEST_DB" '
    $1 == "loudness" && $c > -r { printf "%d,%d ", $2 / d * w, -$c / r * h }' "$OUT/marks.txt"
}
level_y() { awk -v db="$1" -v h="$PANEL" -v r="$LOUDEST_DB" 'BEGIN { printf "%d", -db / r * h }'; }
ceiling=$(level_y -1) reference=$(level_y -20)
convert -size "${WIDTH}x${PANEL}" xc:'#101018' -fill none -strokewidth 1 \
  -stroke '#ff404080' -draw "line 0,$ceiling $WIDTH,$ceiling" -stroke '#ffffff40' -draw "line 0,$reference $WIDTH,$reference" \
  -stroke '#40c0ff' -draw "polyline $(curve 3)" -stroke '#ffd040' -strokewidth 2 -draw "polyline $(curve 4)" \
  -stroke '#ff4040' -strokewidth 1 -draw "polyline $(curve 5)" "$OUT/loudness.png"
convert "$OUT/spectrum.png" -background '#101018' -gravity northwest -splice 0x10 "$OUT/loudness.png" -append "$OUT/raw.png"

draw=()
row=0
while read -r word at label; do
  [ "$word" = mark ] || continue
  x=$(awk -v t="$at" -v d="$seconds" -v w="$WIDTH" -v l="$LEFT" 'BEGIN { printf "%d", l + t / d * w }')
  y=$((18 + 20 * row))
  draw+=(-stroke '#ffffffa0' -draw "line $x,$((y + 4)) $x,$((TOP + DRAWN))" -stroke none -fill white
         -annotate "+$((x + 3))+$((y + 2))" "$label")
  row=$(((row + 1) % 3))
done <"$OUT/marks.txt"
ticks=()
for ((s = 0; s <= ${seconds%.*}; s += 1)); do
  x=$(awk -v t="$s" -v d="$seconds" -v w="$WIDTH" -v l="$LEFT" 'BEGIN { printf "%d", l + t / d * w }')
  ticks+=(-draw "line $x,$((TOP + DRAWN)) $x,$((TOP + DRAWN + 5))" -annotate "+$((x - 4))+$((TOP + DRAWN + 20))" "$s")
done

convert "$OUT/raw.png" -background '#101018' -gravity northwest -splice "${LEFT}x${TOP}" \
  -gravity southeast -splice "20x${BOTTOM}" -gravity northwest \
  -font DejaVu-Sans -pointsize 13 "${draw[@]}" -stroke '#c0c0c0' -fill '#c0c0c0' "${ticks[@]}" \
  -stroke none -annotate "+8+$((TOP + 8))" "8 kHz" -annotate "+8+$((TOP + HEIGHT))" "0" \
  -annotate "+$((LEFT + 10))+$((TOP + DRAWN + 20))" "s" \
  -annotate "+8+$((TOP + HEIGHT + 10 + ceiling + 4))" "-1 dBTP" -annotate "+8+$((TOP + HEIGHT + 10 + reference + 4))" "-20" \
  -fill '#40c0ff' -annotate "+$((LEFT + 40))+$((TOP + DRAWN + 42))" "momentary LUFS" \
  -fill '#ffd040' -annotate "+$((LEFT + 170))+$((TOP + DRAWN + 42))" "short-term LUFS" \
  -fill '#ff4040' -annotate "+$((LEFT + 300))+$((TOP + DRAWN + 42))" "true peak dBTP" docs/sound.png
echo "docs/sound.png: $seconds s of the journey's mix"
