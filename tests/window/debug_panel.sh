#!/bin/sh
# `delvik --debug-panel`: the game scene carries the debug panel. Opened and used as a developer would
# (xdotool clicks and typing in a real X window), it sets the gold; the heads-up counter shows the new
# balance and the level keeps it. Run under xvfb-run.
set -eu
delvik="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# The same game without the panel's help, for the counter as it starts.
SDL_AUDIODRIVER=dummy "$delvik" --frames 120 --screenshot "$work/before.png" --data-dir "$work/before" \
    > "$work/before.log" 2>&1 || { cat "$work/before.log"; exit 1; }

SDL_AUDIODRIVER=dummy "$delvik" --debug-panel --frames 900 --screenshot "$work/after.png" \
    --data-dir "$work/data" > "$work/log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
sleep 3  # the level comes up
# Window pixels of the panel's parts: the canvas is laid out at 1080 x 1920 and shown at 540 x 960.
xdotool mousemove --window "$window" 67 89 click 1    # "Tools"
sleep 0.5
xdotool mousemove --window "$window" 112 400 click 1  # the gold field
sleep 0.3
xdotool type --window "$window" --delay 50 "12345"
sleep 0.3
xdotool mousemove --window "$window" 300 400 click 1  # its "Set"
sleep 0.5
xdotool mousemove --window "$window" 67 89 click 1    # "Tools" again: the panel closes
wait "$pid" || { echo "the game failed"; cat "$work/log"; exit 1; }
pid=""
if grep -qiE "\[(error|unhandled)" "$work/log"; then echo "the run logged a failure:"; cat "$work/log"; exit 1; fi
grep -q '12345' "$work/data/prefs.json" || { echo "the gold was not set:"; cat "$work/data/prefs.json"; exit 1; }
# The gold counter (top left of the heads-up display) no longer shows what it started with.
diff=$(compare -metric AE -crop 200x60+60+10 "$work/before.png" "$work/after.png" null: 2>&1 || true)
echo "gold counter pixels changed: $diff"
awk "BEGIN { exit !($diff > 100) }" || { echo "the counter did not change"; exit 1; }
