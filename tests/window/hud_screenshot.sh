#!/bin/sh
# The heads-up display over a level with the perk screen open: the screenshot must be the window's
# size and varied, with the counters' light numbers, the perk rows' green buy buttons on the cream
# panel, and the instrument cards' dark names.
set -eu
delvik="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$delvik" --scene hud --frames 120 \
    --screenshot "$work/hud.png" --data-dir "$work/data" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -q "Screenshot written" "$work/log" || { cat "$work/log"; exit 1; }
if grep -E "^\[(error|unhandled)\]" "$work/log"; then exit 1; fi
size=$(identify -format "%w %h" "$work/hud.png")
[ "$size" = "540 960" ] || { echo "screenshot is $size, not 540 960"; exit 1; }
colours=$(convert "$work/hud.png" -format "%k" info:)
[ "$colours" -ge 2000 ] || { echo "the display shows only $colours colours"; exit 1; }
cover() {  # share of pixels of a region whose grey level passes a threshold
    convert "$work/hud.png" -crop "$1" +repage -colorspace Gray -threshold "$2" $3 -format "%[fx:mean]" info:
}
# The gold count: light digits on the dark pill.
gold=$(cover 120x30+68+30 80% "")
awk "BEGIN { exit !($gold > 0.1 && $gold < 0.8) }" || { echo "no gold count ($gold)"; exit 1; }
# The first perk's buy button: green, greener than it is red.
green=$(convert "$work/hud.png" -crop 40x20+345+300 +repage -format "%[fx:mean.g-mean.r]" info:)
awk "BEGIN { exit !($green > 0.2) }" || { echo "no live buy button on the perk screen ($green)"; exit 1; }
# The instrument cards: dark names on cream.
names=$(cover 480x16+20+789 35% -negate)
awk "BEGIN { exit !($names > 0.03 && $names < 0.5) }" || { echo "no instrument names ($names)"; exit 1; }
echo "hud screenshot: 540x960, $colours colours, gold $gold, buy button $green, names $names"
