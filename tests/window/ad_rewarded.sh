#!/bin/sh
# ad_rewarded.sh DELVIK DEVICE: a player opens a chest, takes its booster "for free" and gets a rewarded
# advertisement drawn over the game. Closed early it pays nothing and the offer is gone; a second chest's
# advertisement watched to its end activates the booster. Run under xvfb-run.
set -eu
delvik="$1"
device="$2"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# A saved top layer of grass with two chests in it, at (1, 1) and (5, 2): the map save's bytes (version 4,
# from layer 0, one layer, the palette "grass" and "chest"), then a record per cell, x-major, whose equal
# health and maximum (1.0) take the packaged block's health.
mapsave() {
    {
        printf '\004\000\000\000\000\001\000\000\000\002\005grass\005chest'
        for x in 0 1 2 3 4 5 6 7; do
            for y in 0 1 2 3 4 5 6 7; do
                index='\000'
                for chest in "$@"; do [ "$chest" = "$x,$y" ] && index='\001'; done
                printf "$index"'\000\000\200\077\000\000\200\077'
            done
        done
    } | base64 -w0
}
mkdir -p "$work/data"
# The first hint is done, so no hand points over the map.
player='{\"gold\":0,\"diamonds\":0,\"visitedBlocks\":[],\"completedTutorials\":[\"attack_block\"]}'
printf '{"values":{"map_state":{"type":"string","value":"%s"},"player_state":{"type":"string","value":"%s"}}}\n' \
    "$(mapsave 1,1 5,2)" "$player" > "$work/data/prefs.json"

SDL_AUDIODRIVER=dummy "$delvik" --frames 100000 --data-dir "$work/data" --device "$device" > "$work/log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Delvik$" | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
read -r w h <<EOT
$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
EOT
[ "$w" = 540 ] && [ "$h" = 960 ] || { echo "the window is $w x $h, not 540 x 960"; exit 1; }

. "$(dirname "$0")/overlay.sh"
# wait_for TEXT [TENTHS]: until the log holds TEXT.
wait_for() {
    for _ in $(seq 1 "${2:-300}"); do grep -qF "$1" "$work/log" && return 0; sleep 0.1; done
    echo "FAIL: never logged: $1"; cat "$work/log"; exit 1
}
count() { grep -cF "$1" "$work/log" || true; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
analytics() { cat "$work/data/analytics/"* 2>/dev/null | grep -c "\"log_event\",\"name\":\"$1\"" || true; }

# open_chest X Y N: clicks the chest at (X, Y) until the N-th chest dialog opens, then takes its offer.
open_chest() {
    for _ in $(seq 1 30); do
        [ "$(analytics Chest_Open)" -ge "$3" ] && break
        click "$1" "$2"
        sleep 1
    done
    [ "$(analytics Chest_Open)" -ge "$3" ] || { echo "FAIL: the chest at ($1, $2) never opened"; cat "$work/log"; exit 1; }
    sleep 1.5
    # The dialog's "Take for free" button, below the middle of the game area.
    shown=$(count 'Overlay "Advertisement" shown')
    click $((w / 2)) $((h * 68 / 100))
    for _ in $(seq 1 100); do [ "$(count 'Overlay "Advertisement" shown')" -gt "$shown" ] && return 0; sleep 0.1; done
    echo "FAIL: taking the offer showed no advertisement"; cat "$work/log"; exit 1
}

# The skip path: the player closes the advertisement at once.
open_chest $((w * 268 / 540)) $((h * 478 / 960)) 1
grep -q '"ShowRewardedAd"' "$work/data/advertising.jsonl" || { echo "FAIL: the offer asked for no rewarded advertisement"; fail=1; }
check "Reward_Show sent" "$(analytics Reward_Show) == 1"
sleep 0.5
see_overlay "$window" "$work/rewarded.png"
# AD_OVERLAY_KEEP=DIR keeps the screenshot for a look.
[ -z "${AD_OVERLAY_KEEP:-}" ] || cp "$work/rewarded.png" "$AD_OVERLAY_KEEP/ad_rewarded.png"
click "$closeX" "$closeY"
wait_for 'Overlay "Advertisement" closed before its end' 50
wait_for 'booster offer is gone' 50
sleep 1
if grep -q '^\[info\] Booster .* active' "$work/log"; then echo "FAIL: a skipped advertisement paid its reward"; fail=1; fi

# Watched to its end, the second chest's advertisement activates its booster.
open_chest $((w * 355 / 540)) $((h * 408 / 960)) 2
sleep 0.5
see_overlay "$window" "$work/watched.png"
wait_for 'Overlay "Advertisement" ran its time' 600
click "$closeX" "$closeY"
wait_for 'Overlay "Advertisement" closed at its end' 50
wait_for ' active for 180000 ms' 50
[ "$fail" -eq 0 ] || { cat "$work/log"; exit 1; }
echo "rewarded advertisement drawn; skipped it paid nothing, watched it activated the booster"
