#!/bin/sh
# The game scene and the perk screen in Russian and German, chosen through the device profile's system
# language: the screenshots are taken, with no error logged. Keeps them in $KEEP when set.
set -eu
. "$(dirname "$0")/screenshot.sh"
profile="${DELVIK_ASSETS:-$(dirname "$0")/../../assets}/Resources/Device/DefaultDevice.json"
for language in Russian German; do
    sed -E "s/\"systemLanguage\": *\"[A-Za-z]+\"/\"systemLanguage\": \"$language\"/" "$profile" > "$work/$language.json"
    for scene in game hud; do
        png="$work/$scene-$language.png"
        SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$1" --scene "$scene" --frames 120 --screenshot "$png" \
            --device "$work/$language.json" --data-dir "$work/data-$scene-$language" > "$work/log" 2>&1 ||
            { cat "$work/log"; exit 1; }
        grep -q "Screenshot written" "$work/log" || { cat "$work/log"; exit 1; }
        if grep -E "^\[(error|unhandled)\]" "$work/log"; then exit 1; fi
        colours_at_least 2000 "the $scene scene in $language"
        [ -n "${KEEP:-}" ] && cp "$png" "$KEEP/"
    done
done
echo "game and perk screen shot in Russian and German"
