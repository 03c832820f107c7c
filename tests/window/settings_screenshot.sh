#!/bin/sh
# The settings dialog in an offscreen GL window: the window's size, no error lines, the sound switch
# green (on), the music switch grey (flipped off by the scene), the flag in its slot and the pointer's
# white hand over the next-language arrow.
set -eu
. "$(dirname "$0")/screenshot.sh"
shoot "$1" settings 90 "error|unhandled|warning"
colours_at_least 1500 "the dialog"
# Mean colour of a region as "r g b" in 0..255.
mean() {
    convert "$png" -crop "$1" +repage -scale 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:
}
check() {  # region, awk condition on r g b, what it should be
    rgb=$(mean "$1")
    echo "$rgb" | awk "{ r=\$1; g=\$2; b=\$3; exit !($2) }" || { echo "$3: mean colour $rgb at $1"; exit 1; }
}
check 30x16+360+300 "g > r + 40 && g > b + 40" "the sound switch is not green"
check 30x16+405+376 "r > 90 && (r - b) < 30 && (b - r) < 30 && (g - r) < 30" "the music switch is not grey"
check 100x50+215+590 "r > 60 && b > 60" "no flag in the slot"
white=$(convert "$png" -crop 30x50+395+630 +repage -colorspace Gray -threshold 90% -format "%[fx:mean]" info:)
awk "BEGIN { exit !($white > 0.3) }" || { echo "no pointer over the next-language arrow ($white)"; exit 1; }
echo "settings screenshot: 540x960, $colours colours, pointer cover $white"
