#!/bin/sh
# The widgets scene in an offscreen GL window: the screenshot must be the window's size and show the
# dialog's message and action caption, the countdown, the "+25" reward label, the banner's chest and
# the switch that is on.
set -eu
. "$(dirname "$0")/screenshot.sh"
shoot "$1" widgets 150
colours_at_least 1500 "the widgets"
# Share of dark pixels in a box (x y w h).
dark() { convert "$png" -crop "$3x$4+$1+$2" +repage -colorspace Gray -threshold 35% -negate -format "%[fx:mean]" info:; }
light() { convert "$png" -crop "$3x$4+$1+$2" +repage -colorspace Gray -threshold 85% -format "%[fx:mean]" info:; }
# Mean of one channel minus another in a box.
lead() { convert "$png" -crop "$5x$6+$3+$4" +repage -format "%[fx:mean.$1 - mean.$2]" info:; }
check() { awk "BEGIN { exit !($2) }" || { echo "$1 ($3)"; exit 1; }; }
body=$(dark 100 520 340 50); check "no message on the dialog" "$body > 0.02 && $body < 0.5" "$body"
take=$(light 262 638 60 24); check "no caption on the action button" "$take > 0.1" "$take"
count=$(light 320 100 130 32); check "no countdown text" "$count > 0.1" "$count"
gold=$(lead r b 300 165 80 30); check "no gold reward label" "$gold > 0.2" "$gold"
chest=$(lead r b 40 110 75 75); check "no chest on the banner" "$chest > 0.15" "$chest"
on=$(lead g r 336 790 40 24); check "the sound switch is not on" "$on > 0.2" "$on"
off=$(lead g r 380 855 40 24); check "the music switch is not off" "$off < 0.1" "$off"
echo "widgets screenshot: 540x960, $colours colours, message $body, caption $take, countdown $count, gold $gold, chest $chest"
