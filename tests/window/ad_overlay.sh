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

fail=0
check() { if ! awk "BEGIN { exit !($2) }"; then echo "FAIL: $1 ($2)"; fail=1; fi; }
png="$work/ad.png"
import -window "$window" "$png"
# AD_OVERLAY_KEEP=DIR keeps the screenshot for a look.
[ -z "${AD_OVERLAY_KEEP:-}" ] || cp "$png" "$AD_OVERLAY_KEEP/ad_overlay.png"
mean() { convert "$png" -crop "$3x$4+$1+$2" +repage -resize 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }
read -r w h <<EOT
$(identify -format "%w %h" "$png")
EOT
# The panel spans 8-92 % of the width and 30-70 % of the height; the backdrop covers the rest.
read -r r g b <<EOT
$(mean 10 10 $((w / 10)) $((h / 10)))
EOT
check "dark backdrop over the game ($r $g $b)" "$r < 40 && $g < 40 && $b < 50"
read -r r g b <<EOT
$(mean $((w / 5)) $((h * 36 / 100)) $((w / 8)) $((h / 40)))
EOT
check "light panel ($r $g $b)" "$r > 200 && $g > 200 && $b > 200"

# The close button: 72 points square, 12 in from the panel's upper right corner (the canvas is 540 wide).
x=$((w * 92 / 100 - 48 * w / 540))
y=$((h * 30 / 100 + 48 * w / 540))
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
