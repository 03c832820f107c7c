#!/bin/sh
# The game's options: a value left out fails with a clear message instead of being ignored, and a
# headless run stopped by a signal still writes its preferences.
set -eu
delvik="$1"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

fails() {  # expected message, then the arguments
    expected="$1"
    shift
    if "$delvik" "$@" > "$work/out" 2>&1; then echo "accepted: $*"; exit 1; fi
    grep -q -- "$expected" "$work/out" || { echo "for '$*' expected '$expected', got:"; cat "$work/out"; exit 1; }
}
fails "--data-dir needs a folder" --headless --frames 1 --data-dir
fails "--data-dir needs a folder" --data-dir --headless --frames 1
fails "--data-dir needs a folder" --data-dir "" --headless --frames 1
fails "--device needs a file" --headless --device
fails "--scene needs a scene name" --headless --scene
fails "--screenshot needs a file" --frames 1 --screenshot
fails "--frames needs a whole number" --headless --frames
fails "--frames needs a whole number" --headless --frames ""
fails "--frames needs a whole number" --headless --frames 3x
fails "--frames needs a whole number" --headless --frames -1
fails "Unknown option --nope" --headless --nope
[ ! -e "$work/--headless" ] || { echo "a folder named --headless was made"; exit 1; }

# A data folder that cannot hold the save ends the program before any play, with status 1.
echo x > "$work/a-file"
for dir in "$work/a-file" "$work/a-file/below"; do
    status=0
    "$delvik" --headless --frames 1 --data-dir "$dir" > "$work/out" 2>&1 || status=$?
    [ "$status" = 1 ] || { echo "--data-dir $dir gave status $status"; cat "$work/out"; exit 1; }
    grep -q "Cannot keep progress: .*\(is not a folder\|cannot be created\)" "$work/out" ||
        { echo "no clear message for --data-dir $dir:"; cat "$work/out"; exit 1; }
done

# An unknown scene, with a window open: the message and status 2, nothing aborting on the way out.
status=0
"$delvik" --scene nope --frames 1 --data-dir "$work/scene" > "$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "--scene nope ended with status $status"; cat "$work/out"; exit 1; }
grep -q "Unknown scene 'nope'" "$work/out" || { echo "no message for --scene nope:"; cat "$work/out"; exit 1; }

"$delvik" --headless --frames 3 --data-dir "$work/ok" > "$work/out" 2>&1 || { cat "$work/out"; exit 1; }
[ -f "$work/ok/prefs.json" ] || { echo "a finished run left no preferences"; exit 1; }

# A last save that cannot be written (no file may grow past 0 bytes) is a failed run, and says why.
# Its output goes through a pipe, which the limit does not cover.
status=0
out=$( (ulimit -f 0 && exec "$delvik" --headless --frames 3 --data-dir "$work/full" 2>&1) ) || status=$?
[ "$status" -eq 1 ] || { echo "a run whose last save failed ended with status $status"; echo "$out"; exit 1; }
echo "$out" | grep -q "Preferences not saved" || { echo "no message for the failed last save:"; echo "$out"; exit 1; }

# A file of its own: the shell truncates a redirect only once the child runs, so a reused file could
# still show the previous run's start line and the signal would come before the handler is in place.
"$delvik" --headless --data-dir "$work/signal" > "$work/signal.out" 2>&1 &
pid=$!
for _ in $(seq 1 600); do grep -q "running headless" "$work/signal.out" && break; sleep 0.1; done
grep -q "running headless" "$work/signal.out" || { echo "the headless run never started"; cat "$work/signal.out"; exit 1; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { echo "stopped by SIGTERM with status $status"; cat "$work/signal.out"; exit 1; }
[ -f "$work/signal/prefs.json" ] || { echo "SIGTERM lost the last save"; cat "$work/signal.out"; exit 1; }
echo "options checked"
