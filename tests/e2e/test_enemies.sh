# A grunt in a small hall of its own: it comes at the player, who swings the sword with the
# left mouse button until it dies; the experience shown in the HUD rises from 0 to 10.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
# The hall replaces the first level. The player looks west along row 2, straight at the
# grunt 10 cells away, which comes at it. The exit behind the grunt is only there because
# a level needs a way on.
cat >"$WORK/arena.txt" <<'LEVEL'
name Grunt Hall
legend
  #  wall     tex=STONE_WALL
  .  ceiling  tex=FLOOR_FLAGS  l=9
end
grid
##############
#............#
#............#
#............#
##############
end
start 12 2 heading=0
enemy 2 2 grunt
exit 1 1 0
LEVEL
first_level "$WORK/arena.txt"

start_xvfb
start_game
to_title
# SINGLE PLAYER; the grunt is seen as soon as the build fade is over, still far off.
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
