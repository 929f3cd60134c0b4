# A newcomer at the first door: on a screen larger than the window, the player walks from
# the start up to the start hall's east door until it stops the walk, looks about with the
# mouse and back, and taps Space for 0.1 s. A busy machine can keep the game from its next
# frame for longer than such a tap: the game is held stopped while the key goes down and up,
# and the door opens all the same.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
start_xvfb 800x600
start_game
enter_play

# The HUD's magic number counts the frames of the walk; the window stands in the middle of
# the screen.
eval "$(x_retry xdotool search --name '^Vardrun$' getwindowgeometry --shell)"
MAGIC_AREA=60x30+$((140 + X))+$((425 + Y))

# Nine units east the door stops the walk (87 frames).
hold_ticks 2 w
wait_screen_still
cp "$WORK/now.png" "$WORK/walked.png"

# A look about: the mouse moves a few pixels at a time, right and a little down, then back.
# The game puts the pointer back in the middle every frame and loses a move that lands in
# between, so the view ends near where it began, on the door.
for step in $(seq 8); do x_retry xdotool mousemove_relative -- 6 1; sleep 0.05; done
wait_screen_still
screen_differs "$WORK/walked.png" || fail_on_screen "the view did not follow the mouse"
for step in $(seq 8); do x_retry xdotool mousemove_relative -- -6 -1; sleep 0.05; done
wait_screen_still
cp "$WORK/now.png" "$WORK/closed.png"
cp "$WORK/now.png" "$SHOTS_DIR/door_tap_closed.png"

# The game gets no frame while the key is down: it goes on only once the key is up again.
kill -STOP "$GAME_PID"
{ x_retry xdotool keydown space; sleep 0.1; x_retry xdotool keyup space; } || true
kill -CONT "$GAME_PID"
door_open() {
  grab now
  [ "$(diff_pixels "$WORK/closed.png" "$WORK/now.png")" -gt $((5 * SCREEN_CHANGE)) ]
}
wait_until 20 door_open || fail_on_screen "a 0.1 s tap between two frames did not open the door"
cp "$WORK/now.png" "$SHOTS_DIR/door_tap_open.png"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo PASS
