#!/bin/bash
# Crash safety of the game itself: a headless game on a save with instruments bought, autosaving every
# 5 s of game time (unpaced, so a few times a second), is killed with SIGKILL at random moments and
# right while a save is being written. After every kill the save must read back with no damage logged,
# and the progress (gold, instrument levels) must never go backwards. CRASH_CYCLES sets the count.
set -u
delvik="$1"
cycles="${CRASH_CYCLES:-30}"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
data="$work/data"
device="$work/device.json"
echo '{"firebase": {"remote": {"AutoSave_Timer": 5}}}' > "$device"

fail() { echo "crash safety: $*"; [ -f "$work/check.log" ] && tail -n 20 "$work/check.log"; exit 1; }
gold() { grep -o '\\"gold\\":[0-9]*' "$data/prefs.json" | grep -o '[0-9]*$' | head -n 1; }
levels() { grep -o '\\"level\\":[0-9]*' "$data/prefs.json" | grep -o '[0-9]*$' | awk '{ s += $1 } END { print s + 0 }'; }

# A first session makes the records; then every instrument is bought up a few levels.
"$delvik" --headless --frames 400 --device "$device" --data-dir "$data" > "$work/first.log" 2>&1 ||
  fail "the first session failed: $(tail -n 5 "$work/first.log")"
grep -q 'instruments_state' "$data/prefs.json" || fail "no instruments state after the first session"
sed -i 's/\\"isAvailable\\":false/\\"isAvailable\\":true/g; s/\\"level\\":0,\\"perkStates/\\"level\\":2,\\"perkStates/g; s/\\"gold\\":0,/\\"gold\\":1500,/g' \
  "$data/prefs.json"
lastGold=$(gold)
lastLevels=$(levels)

for ((i = 1; i <= cycles; i++)); do
  "$delvik" --headless --frames 100000000 --device "$device" --data-dir "$data" > "$work/run.log" 2>&1 &
  pid=$!
  if ((i % 3 == 0)); then
    # Right while a save is written: its temporary file exists.
    for ((t = 0; t < 4000; t++)); do
      compgen -G "$data/prefs.json.tmp-*" > /dev/null && break
      sleep 0.001
    done
  else
    sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  fi
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""

  "$delvik" --headless --frames 2 --device "$device" --data-dir "$data" > "$work/check.log" 2>&1 ||
    fail "cycle $i: the game did not start again"
  if grep -E 'could not be read|dropped|damaged|err:|kept aside' "$work/check.log"; then
    fail "cycle $i: the save did not read back cleanly"
  fi
  compgen -G "$data/prefs.json.corrupt-*" > /dev/null && fail "cycle $i: a preferences file was refused"
  g=$(gold)
  l=$(levels)
  [ -n "$g" ] && [ -n "$l" ] || fail "cycle $i: the records are missing"
  ((g >= lastGold)) || fail "cycle $i: gold went back from $lastGold to $g"
  ((l >= lastLevels)) || fail "cycle $i: instrument levels went back from $lastLevels to $l"
  lastGold=$g
  lastLevels=$l
done
echo "crash safety: $cycles kills, gold ${lastGold}, levels ${lastLevels}: every save read back"
