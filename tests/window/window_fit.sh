#!/bin/sh
# The game window on a 1280 x 800 display (run under xvfb-run with that screen): it opens whole on the
# screen, and resized to a landscape and to a narrow shape it still shows the whole map and the
# instruments bar, the landscape one with the sides in the background colour.
set -eu
delvik="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "${KEEP:-}" ] && cp "$work"/*.png "$KEEP"/; rm -rf "$work"' EXIT

# No banner fills: a loaded banner lifts the bar by its height (its own test), and the stand-in draws no
# banner under it, so the bottom would show sky where a phone shows the banner.
cat > "$work/nobanner.json" <<'JSON'
{ "appLovin": { "fillRate": 0.0 } }
JSON

# run NAME [W H]: the game, resized to W x H once its window shows, until its screenshot is written.
run() {
    SDL_AUDIODRIVER=dummy "$delvik" --frames 240 --screenshot "$work/$1.png" --data-dir "$work/data-$1" \
        --device "$work/nobanner.json" > "$work/$1.log" 2>&1 &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
    [ -n "$window" ] || { echo "no window"; cat "$work/$1.log"; exit 1; }
    if [ $# -eq 3 ]; then xdotool windowsize "$window" "$2" "$3"; fi
    geometry=$(xwininfo -id "$window")
    wait "$pid" || { cat "$work/$1.log"; exit 1; }
    pid=""
}
field() { echo "$geometry" | sed -nE "s/.*$1: *(-?[0-9]+).*/\1/p"; }

run start
x=$(field "Absolute upper-left X") y=$(field "Absolute upper-left Y")
w=$(field "Width") h=$(field "Height")
echo "window at ${x},${y}, ${w}x${h}"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] ||
    { echo "the window is not whole on the 1280x800 screen"; exit 1; }
# Portrait 9:16, within a pixel.
[ $((w * 16 - h * 9)) -le 16 ] && [ $((h * 9 - w * 16)) -le 16 ] || { echo "the window is not 9:16"; exit 1; }

# share PNG GEOMETRY FX: the share of a region's pixels for which FX holds.
share() { convert "$1" -crop "$2" +repage -fx "$3" -format "%[fx:mean]" info:; }
sky="abs(r-0.53)<0.04&&abs(g-0.72)<0.04&&abs(b-0.86)<0.04"
dark="r<0.2&&g<0.2&&b<0.3"
for shape in "landscape 1100 620" "narrow 380 780"; do
    set -- $shape
    run "$1" "$2" "$3"
    png="$work/$1.png"
    pw=$(identify -format "%w" "$png") ph=$(identify -format "%h" "$png")
    [ "$pw" -eq "$2" ] && [ "$ph" -eq "$3" ] || { echo "$1: screenshot is ${pw}x${ph}"; exit 1; }
    # The game area: the height's 9:16 width, centred, or the whole width when narrower.
    aw=$((ph * 9 / 16)); [ "$aw" -gt "$pw" ] && aw=$pw
    ax=$(((pw - aw) / 2))
    # The map does not touch the game area's sides: its edge columns, from the top to the instruments
    # bar, are sky.
    for col in $((ax + 1)) $((ax + aw - 2)); do
        s=$(share "$png" "1x$((ph * 6 / 10))+$col+$((ph / 5))" "$sky")
        awk "BEGIN { exit !($s > 0.6) }" || { echo "$1: the map is cropped at x $col (sky $s)"; exit 1; }
    done
    # Some map in the middle: not sky.
    s=$(share "$png" "$((aw / 2))x$((ph / 4))+$((ax + aw / 4))+$((ph * 2 / 5))" "$sky")
    awk "BEGIN { exit !($s < 0.5) }" || { echo "$1: no map in the middle (sky $s)"; exit 1; }
    # The instruments bar across the bottom of the game area: its cards, no sky, a tenth up from the
    # bottom, and no sky between its dark frame's ends.
    s=$(share "$png" "$((aw * 9 / 10))x4+$((ax + aw / 20))+$((ph - ph / 10))" "$sky")
    awk "BEGIN { exit !($s < 0.05) }" || { echo "$1: no instruments bar at the bottom (sky $s)"; exit 1; }
    s=$(share "$png" "$((aw / 2))x$((ph / 8))+$((ax + aw / 4))+$((ph - ph / 6))" "$dark")
    awk "BEGIN { exit !($s > 0.01) }" || { echo "$1: no dark frame of the instruments bar ($s)"; exit 1; }
    if [ "$ax" -gt 8 ]; then
        s=$(share "$png" "$((ax - 4))x$((ph - 8))+2+4" "$sky")
        awk "BEGIN { exit !($s > 0.95) }" || { echo "$1: the sides are not the background ($s)"; exit 1; }
    fi
    echo "$1 ${pw}x${ph}: game area ${aw} wide at ${ax}"
done
