#!/bin/sh
# The settings dialog in an offscreen GL window: the window's size, no error lines, the sound switch
# green (on), the music switch grey (flipped off by the scene), the flag in its slot and the pointer's
# white hand over the next-language arrow.
set -eu
delvik="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$delvik" --scene settings --frames 90 \
    --screenshot "$work/settings.png" --data-dir "$work/data" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -q "Screenshot written" "$work/log" || { cat "$work/log"; exit 1; }
if grep -E "^\[(error|unhandled|warning)\]" "$work/log"; then exit 1; fi
png="$work/settings.png"
size=$(identify -format "%w %h" "$png")
[ "$size" = "540 960" ] || { echo "screenshot is $size, not 540 960"; exit 1; }
colours=$(convert "$png" -format "%k" info:)
[ "$colours" -ge 1500 ] || { echo "the dialog shows only $colours colours"; exit 1; }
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
