#!/bin/sh
# A click sent by xdotool at a block's pixel, in a real X window, must reach the physics ray cast and
# name that block. Run under xvfb-run.
set -eu
delvik="$1"
work=$(mktemp -d)
pid=""
# The game saves into the data folder as it stops: wait for it to exit before the folder goes.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid"; rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy "$delvik" --scene cubes --frames 6000 --data-dir "$work/data" > "$work/log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
# "... block dirt at depth 1, x 4, y 4 shows at screen (270, 589)"
for _ in $(seq 1 300); do grep -q "shows at screen" "$work/log" && break; sleep 0.1; done
line=$(grep "shows at screen" "$work/log")
cell=$(echo "$line" | sed -E 's/.*block ([a-z_]+ at depth [0-9]+, x [0-9]+, y [0-9]+) shows.*/\1/')
sx=$(echo "$line" | sed -E 's/.*screen \(([0-9]+), ([0-9]+)\).*/\1/')
sy=$(echo "$line" | sed -E 's/.*screen \(([0-9]+), ([0-9]+)\).*/\2/')
height=$(xdotool getwindowgeometry "$window" | sed -nE 's/.*Geometry: [0-9]+x([0-9]+).*/\1/p')
# Screen points count from the bottom-left; X counts from the top-left. Aim a pixel below the top edge.
x=$sx
y=$((height - sy + 3))
sleep 1
xdotool mousemove --window "$window" "$x" "$y" click 1
for _ in $(seq 1 300); do grep -q "Click at" "$work/log" && break; sleep 0.1; done
grep "Click at" "$work/log" || { echo "the click never arrived"; cat "$work/log"; exit 1; }
grep -q "hit block $cell" "$work/log" || { echo "expected: hit block $cell"; exit 1; }
echo "clicked $cell"
