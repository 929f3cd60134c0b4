#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test headless (unit tests under one Xvfb, game tests under their own).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDRUN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
export ALSOFT_DRIVERS=null
xvfb-run -a -s "-screen 0 640x560x24" \
  ctest --output-on-failure -j "$(nproc)" --timeout 300
