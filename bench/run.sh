#!/usr/bin/env bash
# Builds the benchmarks (Release, in their own build folder), runs them all and prints one table:
#   1. the game logic per frame (Google Benchmark, in-process, no window)
#   2. frames in a real 1024x768 window under Xvfb and llvmpipe: the game in play, the same scene
#      with the per-frame logic off, and a HUD-only window, in alternating runs
#   3. the start-up, from the dialog's Accept to the first title frame, and its phases
#   4. the peak resident memory in play
#   5. what each part of the world costs to draw (the world with only that part kept)
#
# Usage: bench/run.sh
# Tunables (environment): ROUNDS (alternating rounds, 5), FRAMES (timed frames a run, 600),
# SETTLE (frames before timing, 120), BREAKDOWN (0 skips section 5), KORVANE_BENCH_BUILD
# (build folder, build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

ROUNDS=${ROUNDS:-5}
FRAMES=${FRAMES:-600}
SETTLE=${SETTLE:-120}
BREAKDOWN=${BREAKDOWN:-1}
BUILD=${KORVANE_BENCH_BUILD:-build-bench}

install_missing "${GAME_PACKAGES[@]}" googletest libgtest-dev libbenchmark-dev xvfb

OUT=$(mktemp -d)
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$OUT"
}
trap cleanup EXIT

echo "Building into $BUILD (Release)..." >&2
if ! { cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$BUILD" -j "$(nproc)" --target korvane korvane_scenebench korvane_logicbench; } \
     >"$OUT/build.log" 2>&1; then
  cat "$OUT/build.log" >&2
  exit 1
fi
GAME_DIR="$BUILD/game"

# A display of our own; Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$OUT/display" ] && break; sleep 0.1; done
if [ ! -s "$OUT/display" ]; then cat "$OUT/xvfb.log" >&2; exit 1; fi
export DISPLAY=":$(head -n1 "$OUT/display")"
# The software rasteriser the machines without a GPU draw with.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

echo "1/4 game logic per frame..." >&2
"$BUILD/bench/korvane_logicbench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$OUT/logic.csv" --benchmark_out_format=csv >"$OUT/logic.txt" 2>&1

scenebench() {  # mode [hidden parts] -> one key=value line
  (cd "$GAME_DIR" && ./korvane_scenebench "$1" "$FRAMES" "$SETTLE" "${2:-}")
}

echo "2/4 frames in a real window, $ROUNDS alternating rounds of $FRAMES frames..." >&2
MODES=(play scene hud cruise paired)
for round in $(seq 0 $((ROUNDS - 1))); do
  # The order turns every round so no mode always runs first or after the same one.
  for i in 0 1 2 3 4; do
    mode=${MODES[$(((i + round) % 5))]}
    echo "round=$round $(scenebench "$mode")" >>"$OUT/frames.txt"
  done
done

if [ "$BREAKDOWN" != 0 ]; then
  echo "3/4 what each part costs to draw..." >&2
  PARTS=(backdrop ring gates markers crates ship particles)
  all=$(IFS=,; echo "${PARTS[*]}")
  echo "kept=none $(scenebench scene "$all")" >>"$OUT/parts.txt"
  for part in "${PARTS[@]}"; do
    others=$(printf '%s\n' "${PARTS[@]}" | grep -vx "$part" | paste -sd,)
    echo "kept=$part $(scenebench scene "$others")" >>"$OUT/parts.txt"
  done
fi
echo "4/4 table" >&2

# ---------------------------------------------------------------- the table
awk -v frames="$FRAMES" -v rounds="$ROUNDS" '
function median(list,    n, a, i, j, t) {
  n = split(list, a, " ")
  for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
  if (n == 0) return 0
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function minOf(list,    n, a, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] + 0 < m + 0) m = a[i]; return m }
function maxOf(list,    n, a, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] + 0 > m + 0) m = a[i]; return m }
function verdict(ok) { return ok ? "met" : "NOT met" }
function field(line, key,    n, a, i, kv) {
  n = split(line, a, " ")
  for (i = 1; i <= n; i++) { split(a[i], kv, "="); if (kv[1] == key) return kv[2] }
  return ""
}
FILENAME ~ /logic.csv$/ {
  if ($0 !~ /_median",/) next
  split($0, c, ","); name = c[1]; gsub(/"/, "", name); sub(/_median$/, "", name)
  us[name] = c[3] + 0
  next
}
FILENAME ~ /frames.txt$/ && / mode=paired / {
  pairedWall = pairedWall " " field($0, "ratio"); pairedCpu = pairedCpu " " field($0, "cpu_ratio")
  pairedP10 = pairedP10 " " field($0, "ratio_p10"); pairedP90 = pairedP90 " " field($0, "ratio_p90")
  pairs += field($0, "pairs")
  next
}
FILENAME ~ /frames.txt$/ {
  mode = field($0, "mode"); r = field($0, "round")
  fps[mode] = fps[mode] " " field($0, "fps")
  ms[mode] = ms[mode] " " field($0, "frame_ms_median")
  cpu[mode] = cpu[mode] " " field($0, "cpu_ms")
  byRound[mode, r] = field($0, "fps") + 0
  cpuByRound[mode, r] = field($0, "cpu_ms") + 0
  if (mode != "hud") {
    startup = startup " " field($0, "startup_ms"); win = win " " field($0, "window_ms")
    res = res " " field($0, "resources_ms"); scn = scn " " field($0, "scene_ms")
    first = first " " field($0, "first_frame_ms")
  }
  if (mode == "play" || mode == "cruise") rss = rss " " field($0, "peak_rss_kb")
  next
}
FILENAME ~ /parts.txt$/ {
  kept = field($0, "kept"); partMs[kept] = field($0, "frame_ms_median") + 0
  partCpu[kept] = field($0, "cpu_ms") + 0; order[++parts] = kept
  next
}
END {
  frame = 1000000 / 60
  printf "\nKorvane benchmarks (Release; Xvfb + Mesa llvmpipe, RenderSystem_GL, 1024x768)\n"
  printf "\n1. Game logic per play frame (Google Benchmark, in-process, median of 5; 60 Hz frame = 16.7 ms)\n"
  printf "%-17s %14s %14s %13s %14s %9s\n", "situation", "frame+ship us", "ship skipped", "ship update", "frame/16.7ms", "goal <1%"
  split("NavigatorCruise PrecisionPickup DeliveryRay MalusRunning", s, " ")
  worst = 0
  for (i = 1; i <= 4; i++) {
    w = us["playFrame/" s[i] "_withShip"]; k = us["playFrame/" s[i] "_shipSkipped"]; u = us["shipUpdate/" s[i]]
    share = 100 * w / frame; if (share > worst) worst = share
    printf "%-17s %14.2f %14.2f %13.2f %13.3f%% %9s\n", s[i], w, k, u, share, verdict(share < 1)
  }
  printf "(frame = the listener with the ship, chase camera, clock, particles and scene graph, no drawing)\n"

  printf "\n2. Frame time in a real window (%d alternating rounds x %d frames; FPS median, min-max)\n", rounds, frames
  printf "%-38s %9s %17s %10s %10s\n", "run", "FPS", "spread", "frame ms", "CPU ms"
  split("play scene hud cruise", m, " ")
  label["play"] = "game in play (ship idle)"; label["scene"] = "same scene, per-frame logic off"
  label["hud"] = "empty window, HUD only (floor)"; label["cruise"] = "game in play, cruising (thrust held)"
  for (i = 1; i <= 4; i++) {
    med[m[i]] = median(fps[m[i]])
    medCpu[m[i]] = median(cpu[m[i]])
    printf "%-38s %9.1f %8.1f-%-8.1f %10.2f %10.2f\n", label[m[i]], med[m[i]], minOf(fps[m[i]]), maxOf(fps[m[i]]), median(ms[m[i]]), medCpu[m[i]]
  }
  for (r = 0; r < rounds; r++) {
    if (byRound["play", r] > 0) pr = pr " " byRound["scene", r] / byRound["play", r]
    if (byRound["scene", r] > 0) sr = sr " " byRound["hud", r] / byRound["scene", r]
  }
  logicRatio = med["scene"] / med["play"]; sceneRatio = med["hud"] / med["scene"]
  printf "frame-time ratio play / scene without logic: %.3f (rounds %.3f-%.3f)  goal <= 1.02: %s\n", logicRatio, minOf(pr), maxOf(pr), verdict(logicRatio <= 1.02)
  printf "frame-time ratio scene / HUD-only floor:     %.2f (rounds %.2f-%.2f)  goal <= 1.5:  %s\n", sceneRatio, minOf(sr), maxOf(sr), verdict(sceneRatio <= 1.5)
  if (pairs > 0) {
    pw = median(pairedWall); pc = median(pairedCpu)
    printf "play / scene in one process, listener on and off in %d pairs of 30-frame blocks:\n", pairs
    printf "  wall %.3f (pairs p10-p90 %.2f-%.2f), CPU %.3f  goal <= 1.02: %s\n", pw, median(pairedP10), median(pairedP90), pc, verdict(pw <= 1.02 && pc <= 1.02)
  }
  printf "same ratios in CPU time a frame (all threads, rasteriser included; steadier on a busy machine):\n"
  printf "  play / scene %.3f, scene / HUD-only %.2f\n", medCpu["play"] / medCpu["scene"], medCpu["scene"] / medCpu["hud"]
  printf "(FPS is frames over wall time of the timed frames; frame ms is the median frame; CPU ms is the process CPU time a frame)\n"

  su = median(startup)
  printf "\n3. Start-up, dialog Accept to the first title frame (median of %d runs)\n", split(startup, tmp, " ")
  printf "%-38s %9.0f ms  goal < 1000 ms: %s\n", "total", su, verdict(su < 1000)
  printf "%-38s %9.0f ms  %5.1f%%\n", "  window and GL context", median(win), 100 * median(win) / su
  printf "%-38s %9.0f ms  %5.1f%%\n", "  initialiseAllResourceGroups", median(res), 100 * median(res) / su
  printf "%-38s %9.0f ms  %5.1f%%\n", "  createScene", median(scn), 100 * median(scn) / su
  printf "%-38s %9.0f ms  %5.1f%%\n", "  listener and first frame", median(first), 100 * median(first) / su

  printf "\n4. Peak resident memory in play: %.1f MiB (largest of the play runs)\n", maxOf(rss) / 1024

  if (parts > 0) {
    printf "\n5. What each part costs to draw: the scene with only that part kept (one run each)\n"
    printf "%-12s %10s %12s %10s %12s\n", "kept", "frame ms", "over none", "CPU ms", "over none"
    for (i = 1; i <= parts; i++) printf "%-12s %10.2f %12.2f %10.2f %12.2f\n", order[i], partMs[order[i]], partMs[order[i]] - partMs["none"], partCpu[order[i]], partCpu[order[i]] - partCpu["none"]
  }
}' "$OUT/logic.csv" "$OUT/frames.txt" $( [ -s "$OUT/parts.txt" ] && echo "$OUT/parts.txt" )
