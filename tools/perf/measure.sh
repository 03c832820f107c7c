#!/usr/bin/env bash
# measure.sh BUILD_DIR [RUNS]: the windowed game against the bare SDL2 + GL floor, run in turn (floor,
# game maxed, game idle) RUNS times, each from a fresh data folder; prints each figure's median and
# the median of the per-run ratios to the floor. Needs a display: run it under `xvfb-run -a`.
#   first interactive frame  launch to the first frame showing the level up and the map drawn (maxed
#                            save: every instrument at its top level, 100 layers dug), packaged device
#                            profile; the floor's first frame
#   CPU per frame            the main thread's CPU time per frame, p50 and p99, after 30 warm frames
#   peak RSS                 the process's largest resident size
set -euo pipefail
build=${1:?usage: measure.sh BUILD_DIR [RUNS]}
runs=${2:-5}
frames=${FRAMES:-420}
delvik=$build/app/delvik
floor=$build/tools/perf/bare_window
bench=$build/bench/bench_game_frame
for f in "$delvik" "$floor" "$bench"; do
    [[ -x $f ]] || { echo "missing $f (cmake --preset release -DDELVIK_BUILD_BENCH=ON && cmake --build --preset release)" >&2; exit 2; }
done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-maxed-save "$work/save" >/dev/null

# run NAME COMMAND...: one launch, its figures appended to $work/NAME as "key value" lines.
run() {
    local name=$1
    shift
    local stats=$work/$name.stats
    rm -f "$stats"
    DELVIK_LAUNCH_NS=$(date +%s%N) "$@" --stats "$stats" >"$work/$name.log" 2>&1 ||
        { echo "$name failed; its log:" >&2; tail -20 "$work/$name.log" >&2; exit 1; }
    sed "s/^/run$i /" "$stats" >>"$work/$name"
}

for ((i = 1; i <= runs; i++)); do
    run floor "$floor" --frames "$frames"
    data=$(mktemp -d -p "$work")
    cp "$work/save/prefs.json" "$data/"
    run maxed "$delvik" --frames "$frames" --data-dir "$data"
    run idle "$delvik" --frames "$frames" --data-dir "$(mktemp -d -p "$work")"
done

# med: the median of the numbers on stdin. median NAME KEY: a figure's median over the runs;
# ratio A KEY_A B KEY_B and diff A B KEY: the median of A/B (A-B) taken run by run.
med() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
median() { awk -v k="$2" '$2 == k { print $3 }' "$work/$1" | med; }
ratio() {
    awk -v ka="$2" -v kb="$4" 'FNR == NR { if ($2 == kb) b[$1] = $3; next } $2 == ka && b[$1] > 0 { print $3 / b[$1] }' \
        "$work/$3" "$work/$1" | med
}
diff_() { awk -v k="$3" 'FNR == NR { if ($2 == k) b[$1] = $3; next } $2 == k { print $3 - b[$1] }' "$work/$2" "$work/$1" | med; }

echo "medians of $runs paired runs, $frames frames each"
printf '%-44s %10s %10s %10s\n' figure game floor ratio
printf '%-44s %10s %10s %10s\n' "first interactive frame, maxed save (ms)" "$(median maxed first_interactive_ms)" \
    "$(median floor first_interactive_ms)" "$(ratio maxed first_interactive_ms floor first_interactive_ms)"
printf '%-44s %10s %10s %10s\n' "first interactive frame, fresh save (ms)" "$(median idle first_interactive_ms)" \
    "$(median floor first_interactive_ms)" "$(ratio idle first_interactive_ms floor first_interactive_ms)"
printf '%-44s %10s %10s %10s\n' "CPU a frame, maxed, p50 (ms)" "$(median maxed cpu_p50_ms)" "$(median floor cpu_p50_ms)" \
    "$(ratio maxed cpu_p50_ms floor cpu_p50_ms)"
printf '%-44s %10s %10s %10s\n' "CPU a frame, maxed, p99 (ms)" "$(median maxed cpu_p99_ms)" "$(median floor cpu_p99_ms)" \
    "$(ratio maxed cpu_p99_ms floor cpu_p99_ms)"
printf '%-44s %10s %10s %10s\n' "CPU a frame, idle, p50 (ms)" "$(median idle cpu_p50_ms)" "$(median floor cpu_p50_ms)" \
    "$(ratio idle cpu_p50_ms floor cpu_p50_ms)"
printf '%-44s %10s %10s %10s\n' "CPU a frame, idle, p99 (ms)" "$(median idle cpu_p99_ms)" "$(median floor cpu_p99_ms)" \
    "$(ratio idle cpu_p99_ms floor cpu_p99_ms)"
printf '%-44s %10s %10s %10s\n' "peak RSS, maxed (MB)" "$(median maxed peak_rss_mb)" "$(median floor peak_rss_mb)" \
    "$(ratio maxed peak_rss_mb floor peak_rss_mb)"
printf '%-44s %10s\n' "peak RSS above the floor, maxed (MB)" "$(diff_ maxed floor peak_rss_mb)"
