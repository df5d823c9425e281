#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it from its
# runtime folder (build/game/), passing the arguments on (./run.sh -pack).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DENGINE_TESTS=OFF -DENGINE_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target pl
cd build/release/game
exec ./pl "$@"
