#!/bin/sh
# A click sent by xdotool on a dialog's button over the map closes the dialog and reaches no block; the
# same click once the dialog is gone names the block under it. Run under xvfb-run.
set -eu
delvik="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy "$delvik" --scene mapdialog --frames 6000 --data-dir "$work/data" > "$work/log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
for _ in $(seq 1 300); do grep -q "Dialog button shows at screen" "$work/log" && break; sleep 0.1; done
line=$(grep "Dialog button shows at screen" "$work/log") || { echo "no dialog"; cat "$work/log"; exit 1; }
sx=$(echo "$line" | sed -E 's/.*screen \(([0-9]+), ([0-9]+)\).*/\1/')
sy=$(echo "$line" | sed -E 's/.*screen \(([0-9]+), ([0-9]+)\).*/\2/')
height=$(xdotool getwindowgeometry "$window" | sed -nE 's/.*Geometry: [0-9]+x([0-9]+).*/\1/p')
# Screen points count from the bottom-left; X counts from the top-left.
x=$sx
y=$((height - sy))
sleep 1
xdotool mousemove --window "$window" "$x" "$y" click 1
for _ in $(seq 1 300); do grep -q "Dialog button clicked" "$work/log" && break; sleep 0.1; done
grep -q "Dialog button clicked" "$work/log" || { echo "the button never heard the click"; cat "$work/log"; exit 1; }
sleep 1
if grep "Block clicked" "$work/log"; then echo "the press on the dialog's button reached the map"; exit 1; fi
# The dialog is gone: the same point now names a block, so one lay under the button.
xdotool mousemove --window "$window" "$x" "$y" click 1
for _ in $(seq 1 300); do grep -q "Block clicked" "$work/log" && break; sleep 0.1; done
grep "Block clicked" "$work/log" || { echo "no block under the button: the test proves nothing"; cat "$work/log"; exit 1; }
echo "the dialog took its click; the map did not"
