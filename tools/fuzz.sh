#!/usr/bin/env bash
# Builds the `fuzz` preset (clang, libFuzzer) and runs each fuzz target for FUZZ_SECONDS (15) on its seed
# corpus. Fails when the build fails, when a target finds a failing input and when a run stops without
# finishing its time (a fuzzer that cannot run checks nothing, so it must not pass as green).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-15}
targets=(map_state prefs records packaged_data)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found (tools/install-deps.sh installs it)" >&2
  exit 1
fi
mkdir -p build
if ! cmake --preset fuzz >build/fuzz-configure.log 2>&1; then
  cat build/fuzz-configure.log >&2
  echo "fuzz: configure failed" >&2
  exit 1
fi
for t in "${targets[@]}"; do
  if ! cmake --build build/fuzz --target "${t}_fuzz" -j"${FUZZ_JOBS:-$(nproc)}"; then
    echo "fuzz: ${t}_fuzz did not build" >&2
    exit 1
  fi
done

status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  artifacts=build/fuzz/artifacts/$t/
  # Last run's findings must not fail this one.
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts"
  seeds=()
  [[ -d "fuzz/corpus/$t" ]] && seeds=("fuzz/corpus/$t")
  # New inputs go to the working corpus; the committed seeds stay as they are. One input may take 10 s
  # before it counts as a hang, and the outer timeout keeps a stuck run from holding CI.
  timeout --kill-after=10 "$((seconds + 120))" \
    "build/fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "${seeds[@]}" >"build/fuzz/$t.log" 2>&1
  rc=$?
  found=$(find "$artifacts" -type f | head -n 1)
  if [[ -n "$found" ]]; then
    echo "fuzz: ${t}_fuzz found a failing input: $found (log: build/fuzz/$t.log)"
    tail -n 40 "build/fuzz/$t.log"
    status=1
  elif [[ $rc -ne 0 ]]; then
    echo "fuzz: ${t}_fuzz stopped with status $rc and no failing input (log: build/fuzz/$t.log)"
    tail -n 20 "build/fuzz/$t.log"
    status=1
  else
    echo "fuzz: ${t}_fuzz ran ${seconds}s without a crash ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$') runs)"
  fi
done
exit $status
