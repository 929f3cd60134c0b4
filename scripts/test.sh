#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# headless (unit tests under one Xvfb, game tests under their own); then builds without
# sanitizers and runs the unit tests and the window-closing game test there as well, so
# that nothing passes only with the sanitizers' allocator and pace.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
export ALSOFT_DRIVERS=null

build="$root/build-test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDRUN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && xvfb-run -a -s "-screen 0 640x560x24" \
  ctest --output-on-failure -j "$(nproc)" --timeout 300)

release="$root/build-release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" -j "$(nproc)"
# Unit tests are named Suite.Test; game tests and seed replays carry no dot.
(cd "$release" && xvfb-run -a -s "-screen 0 640x560x24" \
  ctest --output-on-failure -j "$(nproc)" --timeout 300 -R '\.|^e2e_test_close_in_play$')
