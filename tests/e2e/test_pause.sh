# Play entered from the title menu, the pause menu opened and left with RESUME and QUIT,
# LOAD GAME with no save file (reported and ignored) and SAVE GAME, which stays in the menu.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
start_xvfb
# Space held from the start leaves the intro in its first frame, before its fade-in ends;
# the title menu still comes up at full brightness. The X server takes a key press only
# while some window has the focus: a helper window holds it until the game's opens.
helper_shown() { xdotool search --name '^xlogo$' >/dev/null 2>&1; }
start_x_client helper_shown xlogo -geometry 1x1+0+0 -bg black -fg black || fail "no helper window"
HELPER_PID=$CLIENT_PID
x_retry xdotool keydown space
start_game
wait_until 60 window_shown || fail "no game window"
wait_bright
kill "$HELPER_PID"
x_retry xdotool keyup space
wait_screen_still
cp "$WORK/now.png" "$WORK/title.png"

# SINGLE PLAYER
key_leaves Return "$WORK/title.png"
cp "$WORK/now.png" "$WORK/play.png"

key_leaves Escape "$WORK/play.png"
shot pause
cp "$SHOTS_DIR/pause.png" "$WORK/pause.png"

# RESUME, then pause again.
key_leaves Return "$WORK/pause.png"
key_to Escape "$WORK/pause.png" "Escape in play did not open the pause menu"

# QUIT is one row up from RESUME.
key_to_row Up 140 126
key_to Return "$WORK/title.png" "QUIT did not return to the title menu"

# LOAD GAME without a save file: reported, and play goes on.
key_to_row Down 100 84
key_leaves Return "$WORK/title.png"
wait_until 10 grep -qF "Couldn't open save.dat for reading (it cannot be opened: No such file or directory). Ignoring request to load game" \
  "$GAME_DIR/Exception.log" || fail "no report of the missing save file"

# The pause menu opens on RESUME; SAVE GAME is two rows down.
key_to Escape "$WORK/pause.png" "Escape in play did not open the pause menu"
key_to_row Down 100 84
key_to_row Down 120 84
press_until Return test -s "$GAME_DIR/save.dat" || fail "SAVE GAME wrote no save file"
wait_screen_still
shot pause_saved
screen_is "$WORK/pause.png" || fail "SAVE GAME left the pause menu"

key_to_row Down 140 126
key_to Return "$WORK/title.png" "QUIT did not return to the title menu"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
grep -q "^# End of config ---" "$GAME_DIR/config.dat" || fail "config.dat not rewritten"
echo PASS
