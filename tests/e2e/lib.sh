# Helpers for running the real game under its own Xvfb. Source it from a test script.
# Environment from CTest: GAME, GAMEDATA_DIR, SHOTS_DIR, XCLOSE, and LEVELC with its
# LEVEL_TEXTURES list for tests that make a level of their own; FRAME_CLOCK_LIB, the frame
# clock (tools/bench/frame_clock.cpp) for tests that count the frames the game presents;
# E2E_WORK, where each test keeps its files (the build tree, so that a test killed at its
# time limit, which cannot clean up, leaves nothing in /tmp).
set -euo pipefail
# A command that fails outside a test's own checks ends the test: say which one.
trap 'echo "FAIL: status $? from $(basename "${BASH_SOURCE[0]}"):$LINENO: $BASH_COMMAND" >&2' ERR

mkdir -p "${E2E_WORK:=${TMPDIR:-/tmp}}"
WORK="$(mktemp -d "$E2E_WORK/vardrun-e2e.XXXXXX")"
GAME_DIR="$WORK/game"
XVFB_PID=""
GAME_PID=""
mkdir -p "$SHOTS_DIR"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# One thread per ImageMagick call: the screenshots must not starve the game of CPU.
export MAGICK_THREAD_LIMIT=1

cleanup() {
  [ -n "$GAME_PID" ] && pkill -P "$GAME_PID" 2>/dev/null || true  # a game under /usr/bin/time
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The test script's line that led here is named: its helpers fail alike from many places.
fail() { echo "FAIL: $* (line ${BASH_LINENO[-2]} of $(basename "$0"))" >&2; for f in "$GAME_DIR"/out.txt "$GAME_DIR"/err.txt; do [ -f "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }; done >&2; exit 1; }

# A fresh copy of the data folder: the game writes its settings and logs beside itself.
fresh_game_dir() {
  rm -rf "$GAME_DIR"
  cp -r "$GAMEDATA_DIR" "$GAME_DIR"
  rm -f "$GAME_DIR"/*.log "$GAME_DIR"/log.txt "$GAME_DIR"/save.dat
}

# Compiles the level source $1 into the data copy in place of the first level.
first_level() {
  local name
  name=$(basename "$1" .txt)
  "$LEVELC" "$1" "$LEVEL_TEXTURES" "$GAME_DIR/maps/$name.map" >/dev/null ||
    fail "the level $name does not compile"
  sed -i "0,/^map /s|^map .*|map ./maps/$name.map|" "$GAME_DIR/medres.txt"
}

# Starts an X server of its own on a display number it picks itself: WIDTHxHEIGHT
# (default 640x480). Xvfb reports the number once it is ready to take clients. It runs
# ahead of the game and the tools where the system allows it: a server kept waiting for
# the processor drops a new connection that it takes in together with another client's
# hang-up (Xvfb 21.1), and the game's connections have no second try.
start_xvfb() {
  local size="${1:-640x480}" n="" boost=()
  [ "$(nice -n -5 nice 2>/dev/null)" -lt "$(nice)" ] && boost=(nice -n -5)
  "${boost[@]}" Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp >"$WORK/display" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do
    n=$(head -n 1 "$WORK/display" 2>/dev/null || true)
    [ -n "$n" ] && { export DISPLAY=":$n"; return 0; }
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "could not start Xvfb"
}

# Where every thread of the running game is, into the test's output: a game that does
# not end in time is stuck there, or shows it was still at work.
game_backtrace() {
  # Of the game's process, the child of GAME_PID when the game runs under /usr/bin/time.
  local pid
  pid=$(pgrep -P "$GAME_PID" | head -n 1 || true)
  [ -n "$pid" ] || pid=$GAME_PID
  echo "--- backtrace of the game (pid $pid)" >&2
  timeout 60 gdb -p "$pid" -batch -ex 'thread apply all bt' </dev/null 2>&1 |
    grep -v '^\[New LWP\|^\[Thread debugging' >&2 || true
}

# Starts the game in the data copy; its output goes to out.txt and err.txt there. Returns
# once start-up is over (or the game has ended) without touching the X server meanwhile:
# a tool ending while the game connects could cost the game its connection (see above).
# With FRAME_CLOCK naming a file, the game runs with the frame clock preloaded: each frame
# it presents adds a line to that file, which every start empties. AddressSanitizer, which
# wants to be loaded first, is told to let the clock go before it.
start_game() {
  local clock=()
  [ -n "${FRAME_CLOCK:-}" ] && clock=(env LD_PRELOAD="$FRAME_CLOCK_LIB" FRAME_CLOCK="$FRAME_CLOCK"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
  ( cd "$GAME_DIR" && exec "${clock[@]}" "$GAME" >out.txt 2>err.txt ) &
  GAME_PID=$!
  local end=$((SECONDS + 120))
  until grep -q '^\[SYSTEM\] Game started\.$' "$GAME_DIR/out.txt" 2>/dev/null; do
    kill -0 "$GAME_PID" 2>/dev/null || return 0
    [ $SECONDS -ge $end ] && { game_backtrace; fail "start-up did not end within 120 s"; }
    sleep 0.1
  done
}

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# start_x_client SHOWN COMMAND...: starts an X client of the test (a helper window) and
# waits until the command SHOWN finds its window; its process id is left in CLIENT_PID.
# Xvfb can drop a new connection that it takes in together with another client's hang-up,
# so a client that dies before its window shows is started again.
start_x_client() {
  local shown=$1 try end
  shift
  for try in 1 2 3 4 5; do
    "$@" >/dev/null 2>&1 &
    CLIENT_PID=$!
    end=$((SECONDS + 10))
    while kill -0 "$CLIENT_PID" 2>/dev/null && [ $SECONDS -lt $end ]; do
      "$shown" && return 0
      sleep 0.2
    done
    kill "$CLIENT_PID" 2>/dev/null || true
  done
  return 1
}

window_shown() { xdotool search --name '^Vardrun$' >/dev/null 2>&1; }

# Waits for the game to exit; its exit status is left in GAME_STATUS.
wait_game_exit() {
  local limit="${1:-30}" end=$((SECONDS + ${1:-30}))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    if [ $SECONDS -ge $end ]; then
      game_backtrace
      fail "game did not exit within ${limit}s"
    fi
    sleep 0.2
  done
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=""
}

# A busy X server can drop a new connection (see start_xvfb); the tests' own tools try again.
x_retry() {
  local i
  for i in 1 2 3 4 5; do "$@" && return 0; sleep 0.3; done
  return 1
}

shot() { x_retry import -window root "$SHOTS_DIR/$1.png"; }

press() { x_retry xdotool keydown "$1"; sleep 0.15; x_retry xdotool keyup "$1"; sleep 0.1; }

# Sends the game a close request, as a desktop's close button does. CLOSE_SENT is left
# holding when the X server had it, on the frame clock's clock (see start_game).
close_window() { CLOSE_SENT=$(x_retry "$XCLOSE" Vardrun); }

# Mean brightness (0..1) of a screenshot, for "is something drawn" checks.
mean_level() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
