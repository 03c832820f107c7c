#!/bin/sh
# A loaded advertising banner takes the bottom of the display: the instruments bar must rise by the
# banner's height. Two runs of the game, one whose banner never fills, one whose banner loads; the
# bottom of the second picture is the first one moved up by the banner's height (84 screen pixels).
set -eu
delvik="$1"
out="$2"
rm -rf "$out" && mkdir -p "$out"
cat > "$out/nofill.json" <<'JSON'
{ "platform": "Android", "appLovin": { "initLatencyMs": 0, "loadLatencyMs": 0, "fillRate": 0.0 } }
JSON
cat > "$out/fill.json" <<'JSON'
{ "platform": "Android", "appLovin": { "initLatencyMs": 0, "loadLatencyMs": 0, "fillRate": 1.0,
  "bannerHeightPx": 84 } }
JSON
for run in nofill fill; do
    "$delvik" --device "$out/$run.json" --frames 180 --screenshot "$out/$run.png" --data-dir "$out/$run" \
        > "$out/$run.log" 2>&1 || { echo "delvik failed ($run):"; cat "$out/$run.log"; exit 1; }
done
# Mean brightness of each of the bottom 420 rows.
rows() { convert "$1" -crop 540x420+0+540 +repage -resize 1x420\! -colorspace Gray -depth 8 txt:- |
    sed -nE 's/^0,([0-9]+): \(([0-9]+),.*/\1 \2/p'; }
rows "$out/nofill.png" > "$out/nofill.rows"
rows "$out/fill.png" > "$out/fill.rows"
[ "$(wc -l < "$out/fill.rows")" -eq 420 ] || { echo "could not read the rows"; head "$out/fill.rows"; exit 1; }
# The shift that best lays the bar of the first picture (its rows 775 to 940) onto the second.
best=$(awk 'NR == FNR { a[$1] = $2; next } { b[$1] = $2 }
    END {
        bestShift = -1; bestError = 1e30
        for (s = 0; s <= 150; ++s) {
            e = 0; n = 0
            for (y = 240; y < 400; ++y) { d = a[y] - b[y - s]; e += d * d; ++n }
            if (e / n < bestError) { bestError = e / n; bestShift = s }
        }
        printf "%d %.3f\n", bestShift, bestError
    }' "$out/nofill.rows" "$out/fill.rows")
echo "the bar moved up by ${best% *} px (mismatch ${best#* })"
shift=${best% *}
[ "$shift" -ge 82 ] && [ "$shift" -le 86 ] || { echo "expected the bar to rise by 84 px"; exit 1; }
