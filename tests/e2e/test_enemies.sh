# A grunt in a small hall of its own: it stands still until it sees the player, then comes
# at it, and the player swings the sword with the left mouse button until it dies; the
# experience shown in the HUD rises from 0 to 10.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
# The hall replaces the first level. The player looks west along row 2, straight at the
# grunt 10 cells away. Between them a band of ledges two cells deep across the hall, sunk
# to the floor's height, which the eye passes over, hides the player from the grunt: it
# stands where it was placed however long the screenshot takes. Walking back into the teleporter behind it puts the
# player on the grunt's side, 3 cells from it, and the grunt comes. The exit is only there
# because a level needs a way on; in a niche beside the player's landing cell, out of view,
# its turning picture leaves the screen still once the grunt is dead.
cat >"$WORK/arena.txt" <<'LEVEL'
name Grunt Hall
legend
  #  wall     tex=STONE_WALL
  .  ceiling  tex=FLOOR_FLAGS  l=9
  _  ledge    tex=FLOOR_FLAGS  e=27
end
grid
###############
#.....__......#
#.....__......#
#.....__......#
#####.#########
###############
end
start 12 2 heading=0
enemy 2 2 grunt
teleport 13 2 5 2
exit 5 4 0
LEVEL
first_level "$WORK/arena.txt"

start_xvfb
start_game
to_title
# SINGLE PLAYER; the grunt is seen as soon as the build fade is over, far off.
press_until Return screen_differs "$WORK/title.png" || fail "Return did not start a game"
wait_bright
grab level
cp "$WORK/level.png" "$SHOTS_DIR/enemies_grunt.png"

# The grunt stands in the middle of the view: its green skin, however deep in the fog,
# straddles the centre column.
green_columns() {
  convert "$1" -crop 640x300+0+100 +repage -fx 'g > 0.15 && g > r * 1.25 && g > b * 1.4 ? 1 : 0' \
    -scale 640x1! -threshold 0 txt:- | awk -F'[,:]' '/#FFFFFF|white/ { print $1 }'
}
cols=$(green_columns "$WORK/level.png")
[ -n "$cols" ] || fail "no grunt in view"
first=$(echo "$cols" | head -n 1)
last=$(echo "$cols" | tail -n 1)
centre=$(( (first + last) / 2 ))
[ "$centre" -ge 310 ] && [ "$centre" -le 330 ] || fail "the grunt is drawn at x $first..$last, not over its cell"

# Back into the teleporter: the player lands 3 cells from the grunt, which then fills far
# more of the view.
grunt_near() {
  local c
  grab now
  c=$(green_columns "$WORK/now.png")
  [ -n "$c" ] && [ $(( $(echo "$c" | tail -n 1) - $(echo "$c" | head -n 1) )) -gt $(( 2 * (last - first) )) ]
}
press_until s grunt_near || fail_on_screen "walking back did not take the player to the grunt"
cp "$WORK/now.png" "$SHOTS_DIR/enemies_grunt_near.png"

# The experience "0/200" of the HUD: held swings kill the grunt, and it reads "10/200".
xp_changed() { area_differs "$WORK/level.png" 120x10+412+451; }
x_retry xdotool mousedown 1
wait_until 60 xp_changed || { x_retry xdotool mouseup 1; fail_on_screen "the experience shown did not rise"; }
x_retry xdotool mouseup 1
wait_screen_still
cp "$WORK/now.png" "$SHOTS_DIR/enemies_grunt_dead.png"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo "PASS: grunt drawn at x $first..$last"
