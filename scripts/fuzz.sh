#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang's libFuzzer and the sanitizers into
# build-fuzz/ and runs each for SECONDS (default 60), two at a time, then prints per
# target the executions, the executions per second and the findings (crash, leak, timeout
# and out-of-memory inputs, left in build-fuzz/fuzz/findings/<name>/).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#     (targets: map pack asset_list settings music save picture sound game)
# Each runs under an X server of its own: the game target opens the game's window.
# New inputs that widen the coverage collect in build-fuzz/fuzz/work/<name>/; copy the
# useful ones into tests/fuzz/corpus/<name>/ by hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"
"$root/scripts/setup.sh" --fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARDRUN_FUZZ=ON -DVARDRUN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 3 >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = fuzz_support ] || targets+=("${name#fuzz_}")
  done
fi

# Runs a command with DISPLAY set to an X server started for it alone; Xvfb says the
# display number it picked once it is ready.
with_display() {
  local ready status=0 n="" xvfb
  ready=$(mktemp)
  Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp >"$ready" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    n=$(head -n 1 "$ready")
    [ -n "$n" ] && break
    sleep 0.1
  done
  DISPLAY=":$n" "$@" || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$ready"
  return $status
}

out="$build/fuzz"
run_one() {
  local name=$1 work="$out/work/$1" findings="$out/findings/$1" seeds=() limit=10
  # An input of the game target is some 60 frames drawn by the software renderer, which a
  # busy machine can slow to several seconds.
  [ "$name" = game ] && limit=60
  mkdir -p "$work" "$findings"
  for d in "$root/tests/fuzz/corpus/$name" "$out/seeds/$name"; do [ -d "$d" ] && seeds+=("$d"); done
  # Sanitizer reports reach the log although the target's own output is closed.
  ASAN_OPTIONS=detect_leaks=1 with_display "$build/fuzz/fuzz_$name" "$work" "${seeds[@]}" \
    -max_total_time="$seconds" -timeout=$limit -report_slow_units=$limit -rss_limit_mb=1024 \
    -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$out/$name.log" 2>&1 || true
}

mkdir -p "$out"
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ $running -ge 2 ]; then wait -n || true; running=$((running - 1)); fi
done
wait

printf '%-12s %14s %10s %9s\n' target executions exec/s findings
for name in "${targets[@]}"; do
  log="$out/$name.log"
  runs=$(awk '/stat::number_of_executed_units:/ { print $2 }' "$log" | tail -n 1)
  rate=$(awk '/stat::average_exec_per_sec:/ { print $2 }' "$log" | tail -n 1)
  found=$(find "$out/findings/$name" -type f | wc -l)
  printf '%-12s %14s %10s %9s\n' "$name" "${runs:-?}" "${rate:-?}" "$found"
done
