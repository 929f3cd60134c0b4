# Play entered from the title menu: the first level is drawn in 3D around the player.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
start_xvfb
start_game
enter_play
cp "$WORK/level.png" "$SHOTS_DIR/dungeon.png"

# Below the horizon only the map cells draw (the sky plane lies above it): left of the
# weapon and above the HUD strip, textured walls and floor in their cell light, fading
# into the fog, make a picture of many colours at a fair brightness.
convert "$SHOTS_DIR/dungeon.png" -crop 420x150+0+245 +repage "$WORK/ground.png"
level=$(mean_level "$WORK/ground.png")
colours=$(convert "$WORK/ground.png" -format '%k' info:)
awk -v m="$level" 'BEGIN { exit !(m > 0.04) }' || fail "the dungeon is too dark (mean level $level)"
[ "$colours" -gt 200 ] || fail "only $colours colours in the view"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo "PASS: mean level $level, $colours colours"
