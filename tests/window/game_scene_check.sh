#!/bin/bash
# game_scene_check.sh DELVIK OUTDIR: starts the game on a fresh data folder, takes a screenshot once the
# level has come up, and checks that the map is drawn and the start-up logged no failure.
set -u
delvik=$1
out=$2
rm -rf "$out" && mkdir -p "$out/data"
png="$out/game.png"
if ! "$delvik" --frames 60 --screenshot "$png" --data-dir "$out/data" >"$out/log.txt" 2>&1; then
    echo "delvik failed:"; cat "$out/log.txt"; exit 1
fi
if grep -qiE "\[(error|unhandled)" "$out/log.txt"; then echo "the start-up logged a failure:"; cat "$out/log.txt"; exit 1; fi

fail=0
check() { if ! awk "BEGIN { exit !($2) }"; then echo "FAIL: $1 ($2)"; fail=1; fi; }
# Mean r g b (0..255) of a w x h region at x, y (top-left origin).
mean() { convert "$png" -crop "$3x$4+$1+$2" +repage -resize 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }

read -r w h <<<"$(identify -format "%w %h" "$png")"
check "portrait 540 x 960" "$w == 540 && $h == 960"
read -r colours <<<"$(convert "$png" -format "%k" info:)"
check "textured, not blank ($colours colours)" "$colours > 300"

read -r r g b <<<"$(mean 220 160 80 60)"      # above the map, clear of the heads-up display: the sky
check "sky above the map ($r $g $b)" "$b > 180 && $b > $r + 40"
read -r r g b <<<"$(mean 230 380 80 40)"      # the first layer's top face: grass
check "grass on top ($r $g $b)" "$g > $r + 30 && $g > $b + 30"
read -r lr lg lb <<<"$(mean 60 560 100 60)"   # the two side faces below the grass
read -r rr rg rb <<<"$(mean 380 600 100 60)"
check "earth on the left face ($lr $lg $lb)" "$lr > $lb + 20"
check "earth on the right face ($rr $rg $rb)" "$rr > $rb + 10"
exit $fail
