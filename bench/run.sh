#!/usr/bin/env bash
# Builds the benchmarks (Release, in their own build folder), runs them all and prints one table
# with the goals and their verdicts:
#   1. the game logic per frame (Google Benchmark, in-process, no window)
#   2. frames of the game in a real 1024x768 window under Xvfb and llvmpipe, brought up by the
#      game's own start-up code: play against the same scene without its logic and against the
#      floors (clear only, the sky only, one textured full-screen quad), at rest and cruising,
#      each comparison inside one process in blocks that take turns; what each part costs
#   3. the instructions of a frame under callgrind (single-threaded renderer): play at rest and
#      cruising, the sky only, the textured quad, play at rest with a ghost in view; the play
#      frame guarded against the figure docs/performance.md records ("guard's reference")
#   4. the first use of every late effect, frame by frame, and the title's first frames
#   5. the real executable's start-up: the dialog's Accept clicked, the first title frame seen,
#      with a warm shader cache and an empty one paired
#   6. the peak resident memory in play and what it consists of
# Each scene run is made twice: with the renderer's default threads (wall time, what the player
# waits for) and with LP_NUM_THREADS=0 (the main thread's CPU time: the whole work of a frame,
# steadier on a busy machine). llvmpipe reads that variable once, at start, hence two runs.
# Instruction counts repeat to a fraction of a percent whatever else the machine runs: they
# are the verdicts a busy machine cannot move; wall and work figures are shown beside them and
# judged only where they hold still (the load is printed with the table).
#
# Usage: bench/run.sh            the full run
#        bench/run.sh --quick    a few frames of everything in an existing build
#                                (KORVANE_BENCH_BUILD), no build and no installs: the test's way;
#                                every row printed, the guard shown but not judged
# Tunables (environment): ROUNDS (rounds of blocks, 12), BLOCK (frames a block, 30), SETTLE
# (frames before timing, 120), STARTS (pairs of start-ups, 15: their times spread widely),
# COLD_STARTS (the other start-ups: Accept at once, the cache switched off; 5),
# COUNTED_FRAMES (frames a look under callgrind, 3), TITLE_FRAMES (60), KORVANE_BENCH_BUILD
# (build-bench).
# The renderer keeps the shaders it compiles in a disk cache, and the game fills it while its
# dialog is open: "warm" figures are a player's second and later starts, "cold" ones a new
# player's very first start (an empty cache), "disabled" ones (MESA_SHADER_CACHE_DISABLE=true)
# what compiling every program on the way costs. The bench's caches are scratch folders of
# its own.
set -euo pipefail
cd "$(dirname "$0")/.."
# Whatever step fails, what the benchmarks said is shown.
trap 'status=$?; [ $status -ne 0 ] && [ -s "${OUT:-/nonexistent}/scene.err" ] && cat "$OUT/scene.err" >&2; exit $status' ERR
source tools/packages.sh

QUICK=0
if [ "${1:-}" = --quick ]; then QUICK=1; fi
if [ "$QUICK" = 1 ]; then
  ROUNDS=${ROUNDS:-1}; BLOCK=${BLOCK:-2}; SETTLE=${SETTLE:-12}; STARTS=${STARTS:-1}; COLD_STARTS=${COLD_STARTS:-1}
  COUNTED_FRAMES=${COUNTED_FRAMES:-1}; TITLE_FRAMES=${TITLE_FRAMES:-15}; ALLOCATION_FRAMES=${ALLOCATION_FRAMES:-2}
  LOGIC_ARGS=(--benchmark_min_time=0.001)
else
  ROUNDS=${ROUNDS:-12}; BLOCK=${BLOCK:-30}; SETTLE=${SETTLE:-120}; STARTS=${STARTS:-15}; COLD_STARTS=${COLD_STARTS:-5}
  COUNTED_FRAMES=${COUNTED_FRAMES:-3}; TITLE_FRAMES=${TITLE_FRAMES:-60}; ALLOCATION_FRAMES=${ALLOCATION_FRAMES:-30}
  LOGIC_ARGS=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
fi

# The allocations are judged in steady play, so even a quick run lets each state settle as long
# as a full one: the effects' warm-up copies are made in the first frames of play.
ALLOCATION_SETTLE=${ALLOCATION_SETTLE:-120}
# The dialog open as long as a player reading it would keep it, and a click at once.
DIALOG_READ_MS=2000
DIALOG_AT_ONCE_MS=300
BUILD=${KORVANE_BENCH_BUILD:-build-bench}

OUT=$(mktemp -d)
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  [ -n "${KORVANE_BENCH_KEEP:-}" ] && cp -r "$OUT" "$KORVANE_BENCH_KEEP"
  rm -rf "$OUT"
}
trap cleanup EXIT

if [ "$QUICK" = 0 ]; then
  install_missing "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  echo "Building into $BUILD (Release)..." >&2
  if ! { cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON &&
         cmake --build "$BUILD" -j "$(nproc)" --target korvane korvane_scenebench korvane_startbench korvane_logicbench korvane_soundbench; } \
       >"$OUT/build.log" 2>&1; then
    cat "$OUT/build.log" >&2
    exit 1
  fi
fi
# The benchmarks play in a copy of the run folder, so the log and the player's files their games
# write never meet a later start in the build's own.
GAME_DIR="$OUT/game"
mkdir -p "$GAME_DIR" && cp -a "$BUILD/game/." "$GAME_DIR/"

# A display of our own that stays up between its clients: without -noreset Xvfb resets when
# the last client leaves, and a benchmark that connects during the reset finds no display. As
# for the tests' servers, KORVANE_X_DISPLAYS ("FIRST-LAST") gives the numbers it may take, so
# that two runs on one machine never meet; unset, Xvfb takes the lowest free one. Xvfb writes
# the number it took to the -displayfd file once it accepts clients.
start_display() {
  : >"$OUT/display"
  Xvfb ${1:+"$1"} -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp \
    3>"$OUT/display" 2>"$OUT/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    kill -0 "$XVFB_PID" 2>/dev/null || return 1
    if [ -s "$OUT/display" ]; then
      DISPLAY=":$(tr -dc '0-9' <"$OUT/display")"
      xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  return 1
}
displays=("")
if [ -n "${KORVANE_X_DISPLAYS:-}" ]; then
  if [[ ! $KORVANE_X_DISPLAYS =~ ^([0-9]+)-([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
    echo "KORVANE_X_DISPLAYS must read FIRST-LAST (such as 100-199), not '$KORVANE_X_DISPLAYS'" >&2
    exit 1
  fi
  mapfile -t displays < <(seq -f ':%g' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
fi
for wanted in "${displays[@]}"; do
  if start_display "$wanted"; then break; fi
  kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""
done
if [ -z "$XVFB_PID" ]; then cat "$OUT/xvfb.log" >&2; exit 1; fi
export DISPLAY
# The software rasteriser the machines without a GPU draw with.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# The bench's own shader cache, filled the way the game fills a new player's (the start-up
# bench keeps caches of its own); nothing of the player's cache is read or written.
export MESA_SHADER_CACHE_DIR="$OUT/shader-cache"
unset MESA_SHADER_CACHE_DISABLE
# The helper as the game starts it: its argument and the game's mark in its environment.
prepare_cache() {
  (cd "$GAME_DIR" && MESA_SHADER_CACHE_DIR="$1" KORVANE_RENDERER_PREPARATION=1 ./korvane --prepare-renderer 3)
}
prepare_cache "$MESA_SHADER_CACHE_DIR"
# The load average misses what a shared host takes from this machine's cores: how much of its
# cores it really has is shown by one busy loop alone against one on every core at once.
busy_loop() { awk 'BEGIN { for (i = 0; i < 2e7; i++) s += i }'; }
real_cores() {
  local start alone together loops=()
  start=$(date +%s%N); busy_loop; alone=$(( $(date +%s%N) - start ))
  start=$(date +%s%N)
  for _ in $(seq "$(nproc)"); do busy_loop & loops+=($!); done
  wait "${loops[@]}"
  together=$(( $(date +%s%N) - start ))
  awk -v n="$(nproc)" -v alone="$alone" -v together="$together" 'BEGIN { printf "%.1f", n * alone / together }'
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores doing the work of $(real_cores)" >"$OUT/load.txt"

echo "1/5 game logic per frame..." >&2
"$BUILD/bench/korvane_logicbench" "${LOGIC_ARGS[@]}" \
  --benchmark_out="$OUT/logic.csv" --benchmark_out_format=csv >"$OUT/logic.txt" 2>&1

echo "2/5 frames in a real window: $ROUNDS rounds of $BLOCK-frame blocks, at rest and cruising, two thread settings..." >&2
for situation in rest cruise; do
  for threads in default single; do
    if [ "$threads" = single ]; then setting=(env LP_NUM_THREADS=0); else setting=(env); fi
    (cd "$GAME_DIR" && "${setting[@]}" ./korvane_scenebench "$situation" "$BLOCK" "$ROUNDS" "$SETTLE") \
      2>>"$OUT/scene.err" | sed "s/^/situation=$situation threads=$threads /" >>"$OUT/scene.txt"
  done
done
# The first uses once more with every shader compiled anew, as on a new machine.
(cd "$GAME_DIR" && env MESA_SHADER_CACHE_DISABLE=true ./korvane_scenebench rest "$BLOCK" 1 "$SETTLE") \
  2>>"$OUT/scene.err" | grep '^firstuse ' | sed "s/^/situation=rest threads=cold /" >>"$OUT/scene.txt"

# The title's first frames: from a warm cache, from a new player's cache as the game's
# preparation leaves it, and from an empty cache with no preparation (what it spares).
for cache in warm cold unprepared; do
  folder="$MESA_SHADER_CACHE_DIR"
  if [ "$cache" != warm ]; then
    folder="$OUT/$cache-shader-cache"
    for threads in default single; do
      rm -rf "$folder"
      [ "$cache" = cold ] && prepare_cache "$folder"
      if [ "$threads" = single ]; then setting=(env LP_NUM_THREADS=0); else setting=(env); fi
      (cd "$GAME_DIR" && MESA_SHADER_CACHE_DIR="$folder" "${setting[@]}" ./korvane_scenebench title "$TITLE_FRAMES") \
        2>>"$OUT/scene.err" | sed "s/^/cache=$cache threads=$threads /" >>"$OUT/title.txt"
    done
  else
    for threads in default single; do
      if [ "$threads" = single ]; then setting=(env LP_NUM_THREADS=0); else setting=(env); fi
      (cd "$GAME_DIR" && "${setting[@]}" ./korvane_scenebench title "$TITLE_FRAMES") \
        2>>"$OUT/scene.err" | sed "s/^/cache=$cache threads=$threads /" >>"$OUT/title.txt"
    done
  fi
done

echo "3/5 instructions under callgrind, $COUNTED_FRAMES frames a look..." >&2
mkdir -p "$OUT/callgrind"
(cd "$GAME_DIR" && LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no --dump-line=no --dump-instr=no \
   --callgrind-out-file="$OUT/callgrind/out.%p" ./korvane_scenebench instructions "$COUNTED_FRAMES" "$SETTLE") \
  >"$OUT/instructions.log" 2>>"$OUT/scene.err"
# Each look's dump names it; its totals line holds the instructions.
for dump in "$OUT"/callgrind/out.*; do
  awk -v frames="$COUNTED_FRAMES" '/^desc: Trigger: Client Request: / { name = $NF } /^totals: / { total = $2 }
       END { if (name != "") printf "instructions name=%s total=%s frames=%d\n", name, total, frames }' "$dump"
done >"$OUT/instructions.txt"

echo "4/5 the real game's start-up: $STARTS pairs (warm and empty shader cache) after ${DIALOG_READ_MS} ms in the dialog, $COLD_STARTS pairs clicked at once, $COLD_STARTS with the cache off..." >&2
"$BUILD/bench/korvane_startbench" "$STARTS" "$DIALOG_READ_MS" paired >"$OUT/startup.txt" 2>>"$OUT/scene.err"
"$BUILD/bench/korvane_startbench" "$COLD_STARTS" "$DIALOG_AT_ONCE_MS" paired >>"$OUT/startup.txt" 2>>"$OUT/scene.err"
"$BUILD/bench/korvane_startbench" "$COLD_STARTS" "$DIALOG_READ_MS" disabled >>"$OUT/startup.txt" 2>>"$OUT/scene.err"
echo "5/5 the table..." >&2
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg), the cores doing the work of $(real_cores)" >>"$OUT/load.txt"
# The play frame's instructions as docs/performance.md records them, for the guard.
GUARD_REFERENCE=$(grep -m1 "guard's reference" docs/performance.md | grep -o '[0-9][0-9.]* M' | head -1 | cut -d' ' -f1 || true)

# ---------------------------------------------------------------- the table
if ! awk -v rounds="$ROUNDS" -v block="$BLOCK" -v quick="$QUICK" -v reference="$GUARD_REFERENCE" \
    -v counted_frames="$COUNTED_FRAMES" -v title_frames="$TITLE_FRAMES" -v dialog_read="$DIALOG_READ_MS" \
    -v dialog_at_once="$DIALOG_AT_ONCE_MS" '
function verdict(ok) { return ok ? "met" : "NOT met" }
function field(line, key,    n, a, i, kv) {
  n = split(line, a, " ")
  for (i = 1; i <= n; i++) { split(a[i], kv, "="); if (kv[1] == key) return kv[2] }
  return ""
}
function need(key) { if (!(key in seen)) { missing = missing " " key } }
FILENAME ~ /logic.csv$/ {
  split($0, c, ","); name = c[1]; gsub(/"/, "", name)
  if (name !~ /^(playFrame|shipUpdate)\//) next
  # Repetitions report their median; a single run reports itself.
  if (name ~ /_(mean|stddev|cv)$/) next
  sub(/_median$/, "", name)
  us[name] = c[3] + 0; seen["logic " name] = 1
  next
}
FILENAME ~ /scene.txt$/ {
  key = field($0, "situation") " " field($0, "threads") " " $3 " " field($0, "name") field($0, "effect")
  line[key] = $0; seen[key] = 1
  next
}
FILENAME ~ /startup.txt$/ && /^startup / {
  key = field($0, "cache") " " field($0, "open_ms"); startup[key] = $0; seen["startup " key] = 1; next
}
FILENAME ~ /startup.txt$/ && /^startratio / { key = field($0, "open_ms"); startratio[key] = $0; seen["startratio " key] = 1; next }
FILENAME ~ /title.txt$/ { key = field($0, "cache") " " field($0, "threads"); title[key] = $0; seen["title " key] = 1; next }
FILENAME ~ /instructions.txt$/ {
  counted[field($0, "name")] = field($0, "total") / field($0, "frames"); seen["instructions " field($0, "name")] = 1; next
}
FILENAME ~ /load.txt$/ { load = load (load == "" ? "" : "; ") $0; next }
function get(situation, threads, kind, name, what) { return field(line[situation " " threads " " kind " " name], what) + 0 }
function spreadOf(situation, threads, kind, name, what) {
  return sprintf("%.2f [%.2f-%.2f]", get(situation, threads, kind, name, what), get(situation, threads, kind, name, what "_p10"), get(situation, threads, kind, name, what "_p90"))
}
END {
  frame = 1000000 / 60
  printf "\nKorvane benchmarks (Release; Xvfb + Mesa llvmpipe, OpenGL, 1024x768)\n"
  printf "wall: frame time with the renderer'"'"'s default threads, what the player waits for\n"
  printf "work: the main thread'"'"'s CPU time with LP_NUM_THREADS=0, all rasterising on that thread\n"
  printf "Each ratio is paired: both sides in one process, %d-frame blocks taking turns in an order\n", block
  printf "that turns every round; median over %d rounds [p10-p90].\n", rounds

  printf "\n1. Game logic per play frame (Google Benchmark, in-process; 60 Hz frame = 16.7 ms)\n"
  printf "%-17s %14s %14s %13s %14s\n", "situation", "frame+ship us", "ship skipped", "ship update", "frame/16.7ms"
  split("NavigatorCruise PrecisionPickup DeliveryRay MalusRunning", s, " ")
  worst = 0
  for (i = 1; i <= 4; i++) {
    need("logic playFrame/" s[i] "_withShip"); need("logic playFrame/" s[i] "_shipSkipped"); need("logic shipUpdate/" s[i])
    w = us["playFrame/" s[i] "_withShip"]; k = us["playFrame/" s[i] "_shipSkipped"]; u = us["shipUpdate/" s[i]]
    share = 100 * w / frame; if (share > worst) worst = share
    printf "%-17s %14.2f %14.2f %13.2f %13.3f%%\n", s[i], w, k, u, share
  }

  split("play nologic sky quad clear", looks, " ")
  label["play"] = "play, the whole frame"; label["nologic"] = "the same, game logic off"
  label["sky"] = "floor: the sky only"; label["quad"] = "floor: one textured full-screen quad"
  label["clear"] = "floor: clear only"
  printf "\n2. Frame time in ms, median [p10-p90] over rounds\n"
  printf "%-38s %20s %20s %20s %20s\n", "look", "rest wall", "rest work", "cruising wall", "cruising work"
  for (i = 1; i <= 5; i++) {
    for (j = 1; j <= 4; j++) {
      split("rest default wall_ms,rest single work_ms,cruise default wall_ms,cruise single work_ms", cols, ",")
      split(cols[j], c, " "); need(c[1] " " c[2] " look " looks[i])
      cell[j] = spreadOf(c[1], c[2], "look", looks[i], c[3])
    }
    printf "%-38s %20s %20s %20s %20s\n", label[looks[i]], cell[1], cell[2], cell[3], cell[4]
  }

  printf "\n3. Instructions per frame (callgrind, LP_NUM_THREADS=0, frames of 1/60 s, a fixed random sequence;\n"
  printf "   the mean of %d frames a look)\n", counted_frames
  split("rest_play rest_sky rest_quad rest_ghost cruise_play", counts, " ")
  countLabel["rest_play"] = "play at rest"; countLabel["rest_sky"] = "the sky only"
  countLabel["rest_quad"] = "one textured full-screen quad"; countLabel["cruise_play"] = "play cruising"
  countLabel["rest_ghost"] = "play at rest, a ghost in view"
  for (i = 1; i <= 5; i++) {
    need("instructions " counts[i])
    printf "%-38s %10.2f M\n", countLabel[counts[i]], counted[counts[i]] / 1e6
  }

  printf "\n4. Goals (load: %s)\n", load
  printf "%-50s %22s %22s %10s %s\n", "", "measured", "beside it", "goal", "verdict"
  playSky = counted["rest_sky"] ? counted["rest_play"] / counted["rest_sky"] : 0
  skyQuad = counted["rest_quad"] ? counted["rest_sky"] / counted["rest_quad"] : 0
  printf "%-50s %22s %22s %10s %s\n", "play against the sky only at rest, instructions", sprintf("%.3fx", playSky), sprintf("cruising %.3fx", counted["rest_sky"] ? counted["cruise_play"] / counted["rest_sky"] : 0), "<= 1.6x", verdict(playSky <= 1.6)
  printf "%-50s %22s %22s %10s %s\n", "the sky against a textured quad, instructions", sprintf("%.3fx", skyQuad), "", "<= 1.3x", verdict(skyQuad <= 1.3)
  ghostPlay = counted["rest_play"] ? counted["rest_ghost"] / counted["rest_play"] : 0
  printf "%-50s %22s %22s %10s %s\n", "a ghost in view against play at rest, instructions", sprintf("%.3fx", ghostPlay), "", "<= 1.10x", verdict(ghostPlay <= 1.10)
  limit = reference * 1.02
  guard = reference == "" ? "no reference in docs/performance.md" : (quick ? "shown (quick run: not judged)" : verdict(counted["rest_play"] / 1e6 <= limit))
  if (!quick && reference != "" && counted["rest_play"] / 1e6 > limit) guardFailed = 1
  printf "%-50s %22s %22s %10s %s\n", "play frame at rest against the recorded figure", sprintf("%.2f M", counted["rest_play"] / 1e6), sprintf("recorded %s M", reference), "<= +2%", guard
  # Wall and work: shown beside the instructions; judged where they hold still.
  split("play/sky rest play against the sky only at rest|play/sky cruise the same cruising|sky/quad rest the sky against a textured quad", shownRatios, "|")
  for (i = 1; i <= 3; i++) {
    n = split(shownRatios[i], g, " "); text = g[3]; for (k = 4; k <= n; k++) text = text " " g[k]
    need(g[2] " default ratio " g[1]); need(g[2] " single ratio " g[1])
    printf "%-50s %22s %22s %10s %s\n", "  " text ", wall / work", spreadOf(g[2], "default", "ratio", g[1], "wall"), spreadOf(g[2], "single", "ratio", g[1], "work"), "", "shown"
  }
  need("rest default ratio play/nologic"); need("rest single ratio play/nologic")
  nologic = get("rest", "single", "ratio", "play/nologic", "work")
  printf "%-50s %22s %22s %10s %s\n", "play against the same without logic, wall / work", spreadOf("rest", "default", "ratio", "play/nologic", "wall"), spreadOf("rest", "single", "ratio", "play/nologic", "work"), "<= 1.02", verdict(nologic <= 1.02) " (work)"
  # Cruising, the logic is what flies the ship: without it the ship stops, so the two sides
  # draw different views, and the ratio is shown only.
  need("cruise default ratio play/nologic"); need("cruise single ratio play/nologic")
  printf "%-50s %22s %22s %10s %s\n", "  the same cruising (the views differ)", spreadOf("cruise", "default", "ratio", "play/nologic", "wall"), spreadOf("cruise", "single", "ratio", "play/nologic", "work"), "", "shown only"
  printf "%-50s %22s %22s %10s %s\n", "game logic, worst situation, share of 16.7 ms", sprintf("%.3f%%", worst), "", "< 1%", verdict(worst < 1)

  read = dialog_read; once = dialog_at_once
  need("startup warm " read); need("startup cold " read); need("startratio " read)
  need("startup warm " once); need("startup cold " once); need("startratio " once); need("startup disabled " read)
  r = field(startratio[read], "cold_over_warm") + 0
  printf "%-50s %22s %22s %10s %s\n", "Accept to the first title frame, empty cache", sprintf("%.2fx [%.2f-%.2f]", r, field(startratio[read], "p10"), field(startratio[read], "p90")), sprintf("%.0f against %.0f ms", field(startup["cold " read], "median_ms"), field(startup["warm " read], "median_ms")), "<= 1.5x", verdict(r <= 1.5)
  printf "  against a warm cache, paired, %d pairs; the dialog open %d ms (each: %s)\n", field(startratio[read], "pairs"), read, field(startratio[read], "each")
  r = field(startratio[once], "cold_over_warm") + 0
  printf "%-50s %22s %22s %10s %s\n", "the same with Accept clicked at once", sprintf("%.2fx [%.2f-%.2f]", r, field(startratio[once], "p10"), field(startratio[once], "p90")), sprintf("%.0f against %.0f ms", field(startup["cold " once], "median_ms"), field(startup["warm " once], "median_ms")), "", "stated"
  printf "  the dialog open %d ms, %d pairs (each: %s)\n", once, field(startratio[once], "pairs"), field(startratio[once], "each")
  su = field(startup["warm " read], "median_ms") + 0
  printf "%-50s %22s %22s %10s %s\n", "Accept to the first title frame, warm cache", sprintf("%.0f ms", su), sprintf("%.0f-%.0f ms", field(startup["warm " read], "min_ms"), field(startup["warm " read], "max_ms")), "<= 150 ms", verdict(su <= 150) " (at the load above)"
  printf "  %d runs (each: %s)\n", field(startup["warm " read], "runs"), field(startup["warm " read], "each_ms")
  printf "%-50s %22s %22s %10s %s\n", "  the renderer'"'"'s cache switched off", sprintf("%.0f ms", field(startup["disabled " read], "median_ms")), sprintf("%.0f-%.0f ms", field(startup["disabled " read], "min_ms"), field(startup["disabled " read], "max_ms")), "", "stated"
  split("warm cold unprepared", caches, " ")
  cacheLabel["warm"] = "warm cache"; cacheLabel["cold"] = "a new player'"'"'s (prepared)"; cacheLabel["unprepared"] = "empty, nothing prepared"
  for (i = 1; i <= 3; i++) {
    need("title " caches[i] " default"); need("title " caches[i] " single")
    w = title[caches[i] " default"]; k = title[caches[i] " single"]
    ratio = field(k, "work_worst_ratio") + 0
    wallRatio = field(w, "worst_ratio") + 0
    judged = caches[i] == "unprepared" ? "stated" : ratio <= 2 && wallRatio <= 2 ? "met" : ratio <= 2 ? "met in work only" : "NOT met"
    printf "%-50s %22s %22s %10s %s\n", "title frames after the first, worst: " cacheLabel[caches[i]], sprintf("%.2fx (%.1f ms)", field(w, "worst_ratio"), field(w, "worst_ms")), sprintf("%.2fx (%.1f ms)", ratio, field(k, "work_worst_ms")), "<= 2x", judged
    printf "  wall / work: first frame %.0f / %.0f ms, median later %.1f / %.1f ms\n", field(w, "first_ms"), field(k, "work_first_ms"), field(w, "median_ms"), field(k, "work_median_ms")
  }
  printf "  (each of the title'"'"'s first %d frames from the moment the one before was shown to its own, against\n", title_frames
  printf "   the median of them; met when both the wall and the work hold, the work being what the rest of a\n"
  printf "   busy machine cannot inflate)\n"
  split("turbo_flames pig pickup_fire_ghost_crate portal_fireworks", effects, " ")
  effectLabel["turbo_flames"] = "turbo flames"; effectLabel["pig"] = "the pig"
  effectLabel["pickup_fire_ghost_crate"] = "pickup fire and ghost crate"; effectLabel["portal_fireworks"] = "portal and finale fireworks"
  for (i = 1; i <= 4; i++) {
    need("rest default firstuse " effects[i]); need("rest single firstuse " effects[i])
    r = get("rest", "single", "firstuse", effects[i], "work_later_ratio")
    printf "%-50s %22s %22s %10s %s\n", "first use: " effectLabel[effects[i]] ", worst frame", sprintf("%.2fx (%.1f ms)", get("rest", "default", "firstuse", effects[i], "wall_later_ratio"), get("rest", "default", "firstuse", effects[i], "wall_worst_ms")), sprintf("%.2fx (%.1f ms)", r, get("rest", "single", "firstuse", effects[i], "work_worst_ms")), "<= 2x", verdict(r <= 2) " (work)"
    printf "%-50s %22s %22s\n", "  against the play frame before it", sprintf("%.2fx", get("rest", "default", "firstuse", effects[i], "wall_ratio")), sprintf("%.2fx", get("rest", "single", "firstuse", effects[i], "work_ratio"))
    need("rest cold firstuse " effects[i])
    printf "%-50s %22s\n", "  the renderer'"'"'s cache switched off", sprintf("%.2fx (%.1f ms)", get("rest", "cold", "firstuse", effects[i], "wall_ratio"), get("rest", "cold", "firstuse", effects[i], "wall_worst_ms"))
  }
  printf "  (worst of the %d frames after the effect first shows, against the median frame of the same\n", get("rest", "default", "firstuse", effects[1], "frames")
  printf "   view in the %d frames that follow with the effect still on: what the first use adds, the\n", get("rest", "default", "firstuse", effects[1], "frames")
  printf "   hitch a player feels. Below it the same worst frame against the median play frame before the\n"
  printf "   effect, which also holds what the effect always costs (the finale shows the whole course\n"
  printf "   and a portal over much of the screen). Judged by the work, which the rest of a busy machine\n"
  printf "   cannot inflate: the renderer builds a new drawing state on the main thread in both settings)\n"

  need("rest default memory ")
  m = line["rest default memory "]
  printf "\n5. Peak resident memory in play: %.1f MiB. Resident then: LLVM (the renderer'"'"'s shader compiler) %.1f,\n", field(m, "peak_rss_kb") / 1024, field(m, "llvm_kb") / 1024
  printf "   Mesa and llvmpipe %.1f, OGRE %.1f, other libraries and files %.1f, heap and anonymous %.1f MiB\n", field(m, "mesa_kb") / 1024, field(m, "ogre_kb") / 1024, field(m, "other_files_kb") / 1024, field(m, "anonymous_kb") / 1024
  printf "   (the anonymous pages hold the textures, meshes, the frame buffers and the compiled shaders)\n"

  printf "\n6. What each part costs to draw at rest: the play frame minus the play frame without it, ms\n"
  printf "%-12s %20s %20s\n", "part", "wall", "work"
  split("backdrop ring gates markers crates ship particles hud", parts, " ")
  for (i = 1; i <= 8; i++) {
    need("rest default part " parts[i]); need("rest single part " parts[i])
    printf "%-12s %20s %20s\n", parts[i], spreadOf("rest", "default", "part", parts[i], "wall_ms"), spreadOf("rest", "single", "part", parts[i], "work_ms")
  }
  if (missing != "") { printf "\nMISSING rows:%s\n", missing; exit 1 }
  if (guardFailed) { printf "\nThe play frame grew by more than 2%% over the recorded figure.\n"; exit 3 }
}' "$OUT/logic.csv" "$OUT/scene.txt" "$OUT/title.txt" "$OUT/instructions.txt" "$OUT/startup.txt" "$OUT/load.txt"; then
  echo "bench/run.sh: some figures are missing; the benchmarks said:" >&2
  cat "$OUT/scene.err" "$OUT/logic.txt" >&2
  exit 1
fi

# ---------------------------------------------------------------- heap allocations a play frame
# The main thread's allocations in steady play, state by state, the game's own code's apart from
# the engine's and the renderer's, and the game's by the function that asked (docs/performance.md
# says how the count is made and how to run it alone). Judged: the game's own must be 0 a frame in
# every state, else the bench fails. The engine's are shown beside them, with those made inside
# an engine call a play frame must make.
(cd "$GAME_DIR" && ./korvane_scenebench allocations "$ALLOCATION_FRAMES" "$ALLOCATION_SETTLE") >"$OUT/allocations.txt" 2>>"$OUT/scene.err"
echo
echo "Heap allocations a play frame (judged: the game's own must be 0 in every state)"
if ! awk '/^allocations / { states++; ours = substr($4, 16); if (ours + 0 > 0) over = over " " substr($2, 7)
                            printf "  %-18s ours %7s   engine and renderer %7s\n", substr($2, 7), ours, substr($5, 18) }
          /^allocationcaller / { sub(/^allocationcaller /, ""); callers = callers "    " $0 "\n" }
          /^allocationrequired / { sub(/^allocationrequired /, ""); required = required "    " $0 "\n" }
          END { if (callers != "") printf "  the game'"'"'s own, by caller:\n%s", callers
                if (required != "") printf "  the engine'"'"'s, inside calls a play frame must make:\n%s", required
                if (states != 5) { printf "  MISSING: %d of the 5 states counted\n", states; exit 1 }
                if (over != "") { printf "  FAILED: the game'"'"'s own code allocates in a play frame:%s\n", over; exit 1 } }' \
    "$OUT/allocations.txt"; then
  exit 4
fi

# ---------------------------------------------------------------- what sound costs (its own rows)
bench/sound.sh "$GAME_DIR" "$BLOCK" "$ROUNDS"
