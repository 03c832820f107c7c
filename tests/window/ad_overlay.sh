#!/bin/sh
# ad_overlay.sh DELVIK DEVICE: the game's first interstitial, in a real X window, is drawn over the game
# area (a dark backdrop, a light panel), keeps its close button hidden until its seconds are up, and
# closes on the player's click at the end. Run under xvfb-run.
set -eu
delvik="$1"
device="$2"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy "$delvik" --frames 100000 --data-dir "$work/data" --device "$device" > "$work/log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
shown='Overlay "Advertisement" shown'
for _ in $(seq 1 900); do grep -q "$shown" "$work/log" && break; sleep 0.1; done
grep -q "$shown" "$work/log" || { echo "no advertisement was shown"; cat "$work/log"; exit 1; }
sleep 0.5

. "$(dirname "$0")/overlay.sh"
png="$work/ad.png"
see_overlay "$window" "$png"
# AD_OVERLAY_KEEP=DIR keeps the screenshot for a look.
[ -z "${AD_OVERLAY_KEEP:-}" ] || cp "$png" "$AD_OVERLAY_KEEP/ad_overlay.png"
x=$closeX
y=$closeY
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep 1
if grep -q 'Overlay "Advertisement" closed' "$work/log"; then echo "FAIL: closed before its close button showed"; fail=1; fi
# The countdown runs in game time, which a slow machine stretches: click until the button answers.
for _ in $(seq 1 60); do
    grep -q 'Overlay "Advertisement" closed' "$work/log" && break
    sleep 1
    xdotool mousemove --window "$window" "$x" "$y" click 1
done
sleep 0.5
grep -q 'Overlay "Advertisement" closed at its end' "$work/log" || { echo "FAIL: the close click did not end the advertisement"; fail=1; }
[ "$fail" -eq 0 ] || { cat "$work/log"; exit 1; }
echo "advertisement drawn and closed"
