#!/usr/bin/env bash
# shoot-scenes.sh DELVIK OUTDIR [FRAMES]: a screenshot of every scene (offscreen GL, fresh data folder each),
# for before/after comparisons:  compare -metric AE before/x.png after/x.png null:
set -euo pipefail
delvik=$1 out=$2 frames=${3:-60}
mkdir -p "$out"
for scene in game cubes gallery map widgets settings hud; do
    data=$(mktemp -d)
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$delvik" --scene "$scene" --frames "$frames" \
        --screenshot "$out/$scene.png" --data-dir "$data" >"$out/$scene.log" 2>&1 || echo "$scene failed" >&2
    rm -rf "$data"
done
