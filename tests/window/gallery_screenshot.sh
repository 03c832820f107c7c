#!/bin/sh
# The UI gallery in an offscreen GL window: the screenshot must be the window's size, far from blank,
# with dark text pixels on the light language panel and light caption pixels on the buttons.
set -eu
. "$(dirname "$0")/screenshot.sh"
shoot "$1" gallery 90
colours_at_least 2000 "the gallery"
# The language panel: cream with dark glyphs in its text column.
dark=$(convert "$work/gallery.png" -crop 300x130+100+315 +repage -colorspace Gray -threshold 35% -negate \
    -format "%[fx:mean]" info:)
awk "BEGIN { exit !($dark > 0.01 && $dark < 0.5) }" || { echo "no text on the language panel ($dark)"; exit 1; }
# The play button: green with a light caption.
light=$(convert "$work/gallery.png" -crop 100x30+35+178 +repage -colorspace Gray -threshold 85% \
    -format "%[fx:mean]" info:)
awk "BEGIN { exit !($light > 0.05) }" || { echo "no caption on the play button ($light)"; exit 1; }
echo "gallery screenshot: 540x960, $colours colours, text cover $dark, caption cover $light"
