#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --runtime
# The release tree is shared with the benchmarks (README): configure all of it, build only the game.
cmake --preset release >/dev/null
cmake --build --preset release --target delvik
exec build/release/app/delvik "$@"
