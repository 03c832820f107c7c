#!/bin/sh
# The cubes scene in an offscreen GL window: the screenshot must be the window's size, show the sky in
# its corner and many distinct colours where the block field stands.
set -eu
delvik="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$delvik" --scene cubes --frames 5 \
    --screenshot "$work/cubes.png" --data-dir "$work/data" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -q "Screenshot written" "$work/log" || { cat "$work/log"; exit 1; }
size=$(identify -format "%w %h" "$work/cubes.png")
[ "$size" = "540 960" ] || { echo "screenshot is $size, not 540 960"; exit 1; }
corner=$(convert "$work/cubes.png" -crop 8x8+0+0 +repage -format "%k" info:)
[ "$corner" -le 2 ] || { echo "the corner should be plain sky, has $corner colours"; exit 1; }
field=$(convert "$work/cubes.png" -crop 300x400+120+280 +repage -format "%k" info:)
[ "$field" -ge 200 ] || { echo "the block field shows only $field colours"; exit 1; }
mean=$(convert "$work/cubes.png" -crop 300x400+120+280 +repage -colorspace Gray -format "%[fx:mean]" info:)
echo "cubes screenshot: 540x960, $field colours in the field, mean grey $mean"
awk "BEGIN { exit !($mean > 0.05 && $mean < 0.95) }" || { echo "the field is blank"; exit 1; }
