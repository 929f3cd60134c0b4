# A game saved alive with a flask in the bag, then the hero walked into lava: SAVE GAME on
# the death screen's pause menu says that a dead hero cannot be saved and leaves save.dat
# byte for byte as it was, and LOAD GAME there brings back the hero alive with the flask
# (Space would have restarted the level with an empty bag).
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

ITEM=240x14+200+414  # the selected item's name
# The status line's left part: only a line as long as the refusal reaches it (the shorter
# "GAME SAVED", and a lava message placed for the whole window, start further right).
REFUSAL_AREA=200x24+0+0

# The player starts looking east down a room at a pool of lava three cells ahead, with a
# health flask behind it. The exit is only there because a level needs a way on: out of
# sight in a pocket behind the start.
cat >"$WORK/lava.txt" <<'LEVEL'
name Lava Room
legend
  #  wall          tex=STONE_WALL
  .  ceiling       tex=FLOOR_FLAGS    l=9
  x  lava-ceiling  tex=CEILING_STONE  e=31 l=9
end
grid
##########
#........#
#.....xx.#
#........#
#.########
##########
end
start 3 2 heading=174
item 2 2 health-flask
exit 1 4 0
LEVEL
fresh_game_dir
first_level "$WORK/lava.txt"
start_xvfb
start_game
enter_play

# S backs over the flask to the west wall, where the walk ends.
hold_ticks 2 s
wait_screen_still
area_differs "$WORK/level.png" $ITEM || fail_on_screen "the flask was not taken"
cp "$WORK/now.png" "$WORK/alive.png"

# Saved alive; SAVE GAME is two rows below RESUME.
key_leaves Escape "$WORK/alive.png"
key_to_row Down 100 84
key_to_row Down 120 84
press_until Return test -s "$GAME_DIR/save.dat" || fail "SAVE GAME wrote no save file"
cp "$GAME_DIR/save.dat" "$WORK/alive.dat"
key_leaves Escape "$WORK/now.png"

# W walks into the lava: the dead tint reddens the view (the HUD's numbers, by which the
# other walks count frames, are not drawn for the dead).
reddened() {
  grab now
  local red
  red=$(convert "$WORK/now.png" -crop 640x400+0+0 +repage -format '%[fx:mean.r - mean.g]' info:)
  awk -v r="$red" 'BEGIN { exit !(r > 0.2) }'
}
press_until w reddened || fail_on_screen "the walk into the lava did not kill"
wait_screen_still
cp "$WORK/now.png" "$SHOTS_DIR/dead_save_slain.png"

# Escape on the death screen opens the pause menu; SAVE GAME there.
key_leaves Escape "$WORK/now.png"
key_to_row Down 100 84
key_to_row Down 120 84
grab before_save
save_changed() { ! cmp -s "$GAME_DIR/save.dat" "$WORK/alive.dat"; }
refusal_shown() { area_differs "$WORK/before_save.png" $REFUSAL_AREA; }
answered() { save_changed || refusal_shown; }
press_until Return answered || fail_on_screen "SAVE GAME on the death screen did nothing"
cp "$WORK/now.png" "$SHOTS_DIR/dead_save_refused.png"
# A save is written in the frame that would say so: save.dat as it was means the answer
# seen was the refusal (the line shows for a few seconds only, so it is not looked for again).
save_changed && fail "SAVE GAME on the death screen changed save.dat"
[ -z "$(cd "$GAME_DIR" && ls -d save.dat.* 2>/dev/null)" ] || fail "a temporary file was left behind"

# LOAD GAME, one row up: the hero is alive again, with the flask in the bag.
key_to_row Up 100 84
key_leaves Return "$WORK/now.png"
cp "$WORK/now.png" "$SHOTS_DIR/dead_save_loaded.png"
reddened && fail_on_screen "LOAD GAME left the hero dead"
area_differs "$WORK/alive.png" $ITEM && fail_on_screen "LOAD GAME did not bring back the bag saved alive"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo PASS
