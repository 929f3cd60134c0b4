# A new game played with real input: the level is built, the mouse turns the view, W walks,
# Escape pauses, and the game closes cleanly.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
start_xvfb
start_game
wait_intro
shot intro
cp "$SHOTS_DIR/intro.png" "$WORK/intro.png"
press space
wait_screen_leaves "$WORK/intro.png"
cp "$WORK/now.png" "$WORK/title.png"

# SINGLE PLAYER: the first in-game frame builds level 1 under the black overlay.
press Return
wait_screen_leaves "$WORK/title.png"
shot play_level
cp "$SHOTS_DIR/play_level.png" "$WORK/level.png"

# Looking up fills the view with the sky plane.
x_retry xdotool mousemove_relative -- 0 -200
sleep 0.5
wait_screen_leaves "$WORK/level.png"
shot play_look_up

# Walking: the sword bobs; the game keeps running while W is held.
x_retry xdotool keydown w
sleep 1
x_retry xdotool keyup w
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while walking"
wait_screen_still
cp "$WORK/now.png" "$WORK/walked.png"

press Escape
wait_screen_leaves "$WORK/walked.png"
shot play_paused

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
grep -q "^Player Start: " "$GAME_DIR/out.txt" || fail "the level was not built"
echo PASS
