#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the project's own sources as the debug build compiles
# them; fails on any finding. Needs the debug tree configured (cmake --preset debug). Arguments narrow
# the files (regular expressions on their paths), e.g. tools/tidy.sh engine/Core; TIDY_JOBS caps the
# parallel runs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
[[ -f build/debug/compile_commands.json ]] || cmake --preset debug >/dev/null
# The build's generated sources and the compilers' own warning flags are not ours to check here: the
# GCC build already makes its warnings errors.
filters=("${@:-}")
[[ -n "${filters[0]}" ]] || filters=("$root/(engine|sdk|src|app|tests|bench|tools|fuzz)/.*\.cpp$")
run-clang-tidy -quiet -p build/debug -j"${TIDY_JOBS:-$(nproc)}" \
  -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-everything "${filters[@]}"
