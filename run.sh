#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --runtime
cmake --preset release -DDELVIK_BUILD_TESTS=OFF -DDELVIK_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target delvik
exec build/release/app/delvik "$@"
