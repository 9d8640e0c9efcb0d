#!/usr/bin/env bash
# The sound rows of the bench (bench/SoundBench.cpp), run by bench/run.sh on its display: play
# with sound against the same play with it off, wall (the renderer's own threads) and work (the
# main thread's CPU with LP_NUM_THREADS=0), the share of a core the mixing thread takes, and
# what the sound adds to the start-up.
#
# Usage: bench/sound.sh <run folder> <block frames> <rounds>
set -euo pipefail
GAME_DIR=$1 BLOCK=$2 ROUNDS=$3
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
(cd "$GAME_DIR" && ./korvane_soundbench "$BLOCK" "$ROUNDS") >"$OUT/wall.txt"
(cd "$GAME_DIR" && env LP_NUM_THREADS=0 ./korvane_soundbench "$BLOCK" "$ROUNDS") >"$OUT/work.txt"
awk '
function field(line, key,    n, a, i, kv) {
  n = split(line, a, " ")
  for (i = 1; i <= n; i++) { split(a[i], kv, "="); if (kv[1] == key) return kv[2] }
  return ""
}
function spread(line, key) { return sprintf("%.3f [%.3f-%.3f]", field(line, key), field(line, key "_p10"), field(line, key "_p90")) }
FILENAME ~ /wall.txt$/ && /^sound play / { wall = $0 }
FILENAME ~ /wall.txt$/ && /^sound thread / { thread = $0 }
FILENAME ~ /wall.txt$/ && /^sound startup / { startup = $0 }
FILENAME ~ /work.txt$/ && /^sound play / { work = $0 }
END {
  if (wall == "" || work == "" || thread == "" || startup == "") { print "MISSING sound rows"; exit 1 }
  printf "\n6. Sound (OpenAL Soft mixing on its null output; cruising play, paired blocks)\n"
  printf "%-46s %20s %20s %10s %s\n", "", "wall", "work", "goal", "verdict"
  w = field(wall, "wall_ratio") + 0; k = field(work, "work_ratio") + 0
  printf "%-46s %20s %20s %10s %s\n", "play with sound against sound off", spread(wall, "wall_ratio"), spread(work, "work_ratio"), "<= 1.02", (w <= 1.02 && k <= 1.02) ? "met" : "NOT met"
  printf "%-46s %20s\n", "  the mixing thread, share of one core", spread(thread, "mixer_core_percent") " %"
  s = field(startup, "added_ms") + 0
  printf "%-46s %20s %20s %10s %s\n", "start-up: what the sound adds", spread(startup, "added_ms") " ms", "", "<= 10 ms", s <= 10 ? "met" : "NOT met"
}' "$OUT/wall.txt" "$OUT/work.txt"
