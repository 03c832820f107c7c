#!/usr/bin/env bash
# Builds the `fuzz` preset (clang, libFuzzer) and runs each fuzz target for FUZZ_SECONDS (60) on its seed
# corpus. Exits non-zero only when a target crashes; a missing compiler or a failed build is reported and
# skipped, so the rest of ./test.sh stands on its own.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=(map_state)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipped"
  exit 0
fi
mkdir -p build
if ! cmake --preset fuzz >build/fuzz-configure.log 2>&1; then
  echo "fuzz: configure failed (see build/fuzz-configure.log), skipped"
  exit 0
fi
for t in "${targets[@]}"; do
  if ! cmake --build build/fuzz --target "${t}_fuzz" -j"${FUZZ_JOBS:-4}"; then
    echo "fuzz: ${t}_fuzz did not build, skipped"
    exit 0
  fi
done

status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  artifacts=build/fuzz/artifacts/$t/
  mkdir -p "$work" "$artifacts"
  # New inputs go to the working corpus; the committed seeds stay as they are.
  if ! "build/fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz: ${t}_fuzz crashed; input and log in $artifacts and build/fuzz/$t.log"
    tail -n 40 "build/fuzz/$t.log"
    status=1
  else
    echo "fuzz: ${t}_fuzz ran ${seconds}s without a crash ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$') runs)"
  fi
done
exit $status
