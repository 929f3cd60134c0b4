#!/usr/bin/env bash
# The real game opens its window, shows a first frame, and shuts down in order on a
# close request; without a display it reports the failed display mode and ends.
source "$E2E_LIB"

fresh_game_dir
start_xvfb 640x480
start_game
wait_until 60 window_shown || fail "no window"
wait_until 60 grep -q '^\[SYSTEM\] Game started\.$' "$GAME_DIR/out.txt" || fail "no start-up line"
shot startup_first_frame
size=$(identify -format '%wx%h' "$SHOTS_DIR/startup_first_frame.png")
[ "$size" = "640x480" ] || fail "screen is $size"

head -n 1 "$GAME_DIR/game.log" | grep -qx 'VARDRUN LOG:' || fail "game.log heading missing"
[ -f "$GAME_DIR/log.txt" ] && [ ! -s "$GAME_DIR/log.txt" ] || fail "log.txt missing or not empty"

rm -f "$GAME_DIR/config.dat"
close_window || fail "could not send a close request"
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after close"
grep -q '^# Vardrun Config File$' "$GAME_DIR/config.dat" || fail "config.dat not rewritten at exit"

# Without a display: the report on standard error and in Exception.log, a failing status.
fresh_game_dir
status=0
( cd "$GAME_DIR" && env -u DISPLAY "$GAME" >out.txt 2>err.txt ) || status=$?
[ "$status" = 1 ] || fail "exit status $status without a display"
grep -q "terminate called" "$GAME_DIR/err.txt" && fail "the game aborted without a display"
grep -q 'Message: Error initializing display mode!' "$GAME_DIR/err.txt" || fail "no report on stderr"
grep -q 'Exception thrown by instance of Engine (ID: ' "$GAME_DIR/Exception.log" || fail "no report in Exception.log"
grep -q 'Message: Error initializing display mode!' "$GAME_DIR/Exception.log" || fail "message not logged"
echo "startup test passed"
