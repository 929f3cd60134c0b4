#!/usr/bin/env bash
# Measures the real game as a player runs it: frames per second and processor use on the
# title menu (at every start of the game), and in play on every level, standing on its start
# cell and looking round in eight steps of 45 degrees; last, play against the title menu.
# The game runs in its own Xvfb with the frame clock preloaded (libframe_clock.so notes when
# each frame is presented); processor use is the game's own (all its threads, the
# rasteriser's too) from /proc, in percent of one core.
#   tools/bench/measure_game.sh [build folder, default build] [seconds per view, default 3]
# LP_NUM_THREADS (Mesa's rasteriser threads) is 2 unless set, as on a two-core machine.
# With SHOTS=folder it also keeps a screenshot of every view there. The player stands still,
# so a level's enemies may reach it: short views keep it alive longer.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
secs="${2:-3}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" ALSOFT_DRIVERS=null
work="$(mktemp -d /tmp/vardrun-measure.XXXXXX)"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 1 -screen 0 640x560x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }

# One measurement over $secs seconds: "fps worst-frame-ms cpu-percent".
measure() {
  local first t0 t1 last
  first=$(wc -l <"$work/frames.txt")
  t0=$(ticks)
  sleep "$secs"
  t1=$(ticks)
  last=$(wc -l <"$work/frames.txt")
  sed -n "$((first + 1)),${last}p" "$work/frames.txt" | awk -v t="$((t1 - t0))" -v s="$secs" \
    -v hz="$(getconf CLK_TCK)" '
    NR > 1 { gap = $1 - prev; if (gap > worst) worst = gap }
    NR == 1 { start = $1 } { prev = $1 }
    END { printf "%.1f fps, worst frame %.1f ms, cpu %.0f %%\n",
          (NR - 1) * 1000 / (prev - start), worst, 100 * t / hz / s }'
}

# The game in a copy of its data folder whose asset list names level $1 first.
start_level() {
  local level="$1" dir="$work/game"
  rm -rf "$dir"
  cp -r "$build/gamedata" "$dir"
  { grep '^map ' "$build/gamedata/medres.txt" | sed -n "$((level + 1))p"
    grep -v '^map ' "$build/gamedata/medres.txt"
    grep '^map ' "$build/gamedata/medres.txt" | sed "$((level + 1))d"; } >"$dir/medres.txt"
  : >"$work/frames.txt"
  ( cd "$dir" && LD_PRELOAD="$build/libframe_clock.so" FRAME_CLOCK="$work/frames.txt" \
      exec ./vardrun >/dev/null 2>&1 ) &
  game_pid=$!
  for _ in $(seq 300); do [ -s "$work/frames.txt" ] && break; sleep 0.1; done
  sleep 2  # the intro fades in
  press space
  sleep 1.5
}

echo "LP_NUM_THREADS=$LP_NUM_THREADS, $secs s per figure, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
levels=$(grep -c '^map ' "$build/gamedata/medres.txt")
for level in $(seq 0 $((levels - 1))); do
  start_level "$level"
  # The title menu at every start: one figure of it is as noisy as one of a view.
  echo "title menu: $(measure)" | tee -a "$work/title.txt"
  press Return  # SINGLE PLAYER
  sleep 2       # the level is built under its fading overlay
  echo "level $level $(grep '^map ' "$build/gamedata/medres.txt" | sed -n "$((level + 1))p" | cut -d' ' -f2):"
  for heading in 0 45 90 135 180 225 270 315; do
    echo "  heading $heading: $(measure)" | tee -a "$work/play.txt"
    [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/level${level}_heading${heading}.png"
    # 45 degrees is 576 pixels of mouse; the game centres the cursor every frame.
    for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- 96 0; sleep 0.1; done
    sleep 0.5
  done
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
done

# Play (the middle view, all views on average, the busiest) against the median of the title
# menu's figures.
cpu() { sed 's/.*cpu \([0-9]*\) %.*/\1/' "$1" | sort -n; }
median() { awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'; }
title=$(cpu "$work/title.txt" | median)
play=$(cpu "$work/play.txt" | median)
mean=$(cpu "$work/play.txt" | awk '{ s += $1 } END { print s / NR }')
most=$(cpu "$work/play.txt" | tail -n 1)
awk -v t="$title" -v p="$play" -v a="$mean" -v m="$most" 'BEGIN {
  printf "title menu median %.1f %%; play median %.1f %% (%.1f times), mean %.1f %% (%.1f times), most %d %% (%.1f times)\n",
         t, p, p / t, a, a / t, m, m / t }'
