# Shared by the screenshot tests (sourced after `set -eu`): run one scene in an offscreen GL window,
# keep its log, and check what every screenshot must be. Sets $work, $png.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot DELVIK SCENE FRAMES [LOG LEVELS THAT FAIL, default "error|unhandled"]
shoot() {
    png="$work/$2.png"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$1" --scene "$2" --frames "$3" \
        --screenshot "$png" --data-dir "$work/data" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    grep -q "Screenshot written" "$work/log" || { cat "$work/log"; exit 1; }
    if grep -E "^\[(${4:-error|unhandled})\]" "$work/log"; then exit 1; fi
    size=$(identify -format "%w %h" "$png")
    [ "$size" = "540 960" ] || { echo "screenshot is $size, not 540 960"; exit 1; }
}

# colours_at_least MIN WHAT: far from blank.
colours_at_least() {
    colours=$(convert "$png" -format "%k" info:)
    [ "$colours" -ge "$1" ] || { echo "$2 shows only $colours colours"; exit 1; }
}
