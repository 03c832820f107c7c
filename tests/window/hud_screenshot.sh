#!/bin/sh
# The heads-up display over a level with the perk screen open: the screenshot must be the window's
# size and varied, with the counters' light numbers, the perk rows' green buy buttons on the cream
# panel, and the instrument cards' dark names.
set -eu
. "$(dirname "$0")/screenshot.sh"
shoot "$1" hud 120
colours_at_least 2000 "the display"
cover() {  # share of pixels of a region whose grey level passes a threshold
    convert "$work/hud.png" -crop "$1" +repage -colorspace Gray -threshold "$2" $3 -format "%[fx:mean]" info:
}
# The gold count: light digits on the dark pill.
gold=$(cover 120x30+68+30 80% "")
awk "BEGIN { exit !($gold > 0.1 && $gold < 0.8) }" || { echo "no gold count ($gold)"; exit 1; }
# The first perk's buy button: green, greener than it is red.
green=$(convert "$work/hud.png" -crop 24x20+356+356 +repage -format "%[fx:mean.g-mean.r]" info:)
awk "BEGIN { exit !($green > 0.2) }" || { echo "no live buy button on the perk screen ($green)"; exit 1; }
# The instrument cards: dark names on cream.
names=$(cover 480x16+20+789 35% -negate)
awk "BEGIN { exit !($names > 0.03 && $names < 0.5) }" || { echo "no instrument names ($names)"; exit 1; }
echo "hud screenshot: 540x960, $colours colours, gold $gold, buy button $green, names $names"
