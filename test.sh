#!/usr/bin/env bash
# Installs what is missing, then checks, in this order, stopping at the first failure:
#   1. the format of every C++ file (clang-format --dry-run --Werror, the repository's .clang-format);
#   2. the debug build (warnings are errors) and all its tests;
#   3. the AddressSanitizer + UndefinedBehaviorSanitizer build and all its tests;
#   4. the ThreadSanitizer build and the tests of the engine core, the SDK stand-ins and Porthex;
#   5. the fuzzers (tools/fuzz.sh).
# CI runs exactly this (.ci/run).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
started=$SECONDS
current=""

step() {
  current="$1"
  step_started=$SECONDS
  printf '\n==== %s ====\n' "$current"
}
done_step() {
  printf '==== %s: passed (%ds) ====\n' "$current" "$((SECONDS - step_started))"
}
trap 'printf "\n==== FAILED: %s ====\n" "$current" >&2' ERR

step "Dependencies"
tools/install-deps.sh
done_step

step "Format ($(clang-format --version | grep -o 'version [0-9.]*'))"
find engine sdk src app tests bench tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
done_step

step "Debug build (warnings are errors)"
cmake --preset debug >/dev/null
cmake --build --preset debug
done_step
step "Debug tests"
ctest --preset debug -j"$jobs" --timeout 300
done_step

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan
done_step
step "AddressSanitizer + UndefinedBehaviorSanitizer tests"
ctest --preset asan -j"$jobs" --timeout 300
done_step

step "ThreadSanitizer build (engine core, SDK stand-ins, Porthex)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
done_step
step "ThreadSanitizer tests (engine core, SDK stand-ins, Porthex)"
ctest --preset tsan -j"$jobs" --timeout 300
done_step

step "Fuzzers"
tools/fuzz.sh
done_step

printf '\n==== All checks passed in %dm%02ds ====\n' "$(((SECONDS - started) / 60))" "$(((SECONDS - started) % 60))"
