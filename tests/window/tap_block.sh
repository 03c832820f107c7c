#!/bin/sh
# The assembled game scene under a real X window: taps sent by xdotool at the map's top face swing the
# pickaxe until blocks break, and the gold counter rises. The gold is read from the autosave (every 20 s
# of play) and the counter from the window itself. Run under xvfb-run.
set -eu
delvik="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy "$delvik" --frames 100000 --data-dir "$work/data" > "$work/log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
geometry=$(xdotool getwindowgeometry "$window" | sed -nE 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p')
[ "$geometry" = "540x960" ] || { echo "unexpected window size $geometry"; exit 1; }
# The saved gold, once the level has written its progress.
gold() {
    python3 -c 'import json, sys
try:
    v = json.load(open(sys.argv[1]))["values"]["player_state"]["value"]
    print(json.loads(v)["gold"])
except Exception:
    print(-1)' "$work/data/prefs.json"
}
counter() { import -window "$window" -crop 130x40+60+25 +repage "$1"; }
sleep 3
counter "$work/before.png"
# The top face of the map, clear of the heads-up display.
for _ in $(seq 1 60); do
    xdotool mousemove --window "$window" 270 420 click 1
    sleep 0.25
done
for _ in $(seq 1 120); do [ "$(gold)" -gt 0 ] && break; sleep 0.5; done
saved=$(gold)
[ "$saved" -gt 0 ] || { echo "no gold saved after the taps (read $saved)"; cat "$work/log"; exit 1; }
counter "$work/after.png"
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 20 ] || { echo "the gold counter did not change on screen ($changed pixels)"; exit 1; }
if grep -qiE "\[(error|unhandled)" "$work/log"; then echo "the game logged a failure:"; cat "$work/log"; exit 1; fi
echo "gold $saved after the taps; the counter changed in $changed pixels"
