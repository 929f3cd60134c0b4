#!/usr/bin/env bash
# Sets up, builds the game and its data, then starts it in its data folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVARDRUN_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" -j "$(nproc)"
cd "$root/build/gamedata"
exec ./vardrun
