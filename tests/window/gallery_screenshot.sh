#!/bin/sh
# The UI gallery in an offscreen GL window: the screenshot must be the window's size, far from blank,
# with dark text pixels on the light language panel and light caption pixels on the buttons.
set -eu
delvik="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$delvik" --scene gallery --frames 90 \
    --screenshot "$work/gallery.png" --data-dir "$work/data" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -q "Screenshot written" "$work/log" || { cat "$work/log"; exit 1; }
if grep -E "^\[(error|unhandled)\]" "$work/log"; then exit 1; fi
size=$(identify -format "%w %h" "$work/gallery.png")
[ "$size" = "540 960" ] || { echo "screenshot is $size, not 540 960"; exit 1; }
colours=$(convert "$work/gallery.png" -format "%k" info:)
[ "$colours" -ge 2000 ] || { echo "the gallery shows only $colours colours"; exit 1; }
# The language panel: cream with dark glyphs in its text column.
dark=$(convert "$work/gallery.png" -crop 300x130+100+315 +repage -colorspace Gray -threshold 35% -negate \
    -format "%[fx:mean]" info:)
awk "BEGIN { exit !($dark > 0.01 && $dark < 0.5) }" || { echo "no text on the language panel ($dark)"; exit 1; }
# The play button: green with a light caption.
light=$(convert "$work/gallery.png" -crop 100x30+35+178 +repage -colorspace Gray -threshold 85% \
    -format "%[fx:mean]" info:)
awk "BEGIN { exit !($light > 0.05) }" || { echo "no caption on the play button ($light)"; exit 1; }
echo "gallery screenshot: 540x960, $colours colours, text cover $dark, caption cover $light"
