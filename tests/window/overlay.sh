# Shared by the advertisement window tests (sourced after `set -eu`): the stand-in's panel as a window
# shows it.
fail=0
check() { if ! awk "BEGIN { exit !($2) }"; then echo "FAIL: $1 ($2)"; fail=1; fi; }
# Mean r g b (0..255) of a w x h region of PNG at x, y (top-left origin).
mean() { convert "$1" -crop "$4x$5+$2+$3" +repage -resize 1x1\! -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:; }

# see_overlay WINDOW PNG: takes the window's picture and checks the dark backdrop over the game and the
# light panel (8-92 % of the width, 30-70 % of the height). Sets w, h and the close button's closeX, closeY:
# 72 points square, 12 in from the panel's upper right corner (the overlay's canvas is 540 wide).
see_overlay() {
    import -window "$1" "$2"
    read -r w h <<EOT
$(identify -format "%w %h" "$2")
EOT
    read -r r g b <<EOT
$(mean "$2" 10 10 $((w / 10)) $((h / 10)))
EOT
    check "dark backdrop over the game ($r $g $b)" "$r < 40 && $g < 40 && $b < 50"
    read -r r g b <<EOT
$(mean "$2" $((w / 5)) $((h * 36 / 100)) $((w / 8)) $((h / 40)))
EOT
    check "light panel ($r $g $b)" "$r > 200 && $g > 200 && $b > 200"
    closeX=$((w * 92 / 100 - 48 * w / 540))
    closeY=$((h * 30 / 100 + 48 * w / 540))
}
