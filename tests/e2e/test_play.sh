# A new game played with real input: the level is built, the mouse turns the view, W walks,
# Escape pauses, and the game closes cleanly.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
start_xvfb
start_game
# SINGLE PLAYER: the first in-game frame builds level 1 under the black overlay.
enter_play
cp "$WORK/level.png" "$SHOTS_DIR/play_level.png"

# Looking up shows more of the ceiling; turning right swings the walls round.
look 0 -60 "$WORK/level.png"
shot play_look_up
cp "$WORK/now.png" "$WORK/up.png"
look 80 0 "$WORK/up.png"
shot play_turned
cp "$WORK/now.png" "$WORK/turned.png"

# Walking forward changes the view; the game keeps running while W is held.
press_until w screen_differs "$WORK/turned.png" || fail "walking forward did not change the view"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while walking"
wait_screen_still
cp "$WORK/now.png" "$WORK/walked.png"
cp "$WORK/walked.png" "$SHOTS_DIR/play_walked.png"

# The HUD strip stays at the bottom of the screen all along.
convert "$WORK/level.png" -crop 640x80+0+400 +repage "$WORK/hud_before.png"
convert "$WORK/walked.png" -crop 640x80+0+400 +repage "$WORK/hud_after.png"
[ "$(diff_pixels "$WORK/hud_before.png" "$WORK/hud_after.png")" -lt 2000 ] ||
  fail "the HUD strip changed"
hud=$(convert "$WORK/hud_after.png" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$hud" 'BEGIN { exit !(m > 0.05) }' || fail "no HUD strip (mean level $hud)"

key_leaves Escape "$WORK/walked.png"
shot play_paused

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
grep -q "^Player Start: " "$GAME_DIR/out.txt" || fail "the level was not built"
# The engine's room layer and trigger regions stay idle in play: none of their lines, and
# the release at exit counts no prototype objects.
! grep -qE '^(Added instance of |Setting room|Scanning map|Instance ID: |Collision between |Use key hit!|SectorEffect \()' \
  "$GAME_DIR/out.txt" || fail "the room layer or a trigger region spoke"
grep -qE '^\[ASSETS\] \([0-9:]+\) - Removed 0 objects from memory\.\.\.$' "$GAME_DIR/game.log" ||
  fail "no release of 0 objects in game.log"
echo PASS
