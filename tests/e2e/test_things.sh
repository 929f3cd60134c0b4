# Doors and things with real keys and a real mouse. In the first level the east door that
# the start faces slides open on Space and W walks through it. In a room of the test's own
# the player backs over a magic flask and the Rune of Ice, Q selects the flask and F drinks
# it (the magic number on the HUD jumps), 3 brings the staff and a click casts an ice bolt.
#
# Walks end against a door or a wall, so holding a key longer than needed changes nothing.
# How long is long enough is counted in frames on the HUD (hold_ticks), whatever the
# machine's speed.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

ITEM=240x14+200+414  # the selected item's name

# ---- The first level's east door ----

fresh_game_dir
start_xvfb
start_game
enter_play
cp "$WORK/level.png" "$SHOTS_DIR/things_start.png"

# Nine units east the door stops the walk (87 frames).
hold_ticks 2 w
wait_screen_still
cp "$WORK/now.png" "$WORK/door_closed.png"
cp "$WORK/now.png" "$SHOTS_DIR/things_door_closed.png"

# Space slides the leaves apart; the great hall shows behind them. A short press, given
# again until the leaves move: held on, Space would close the door as soon as it is open.
door_moved() { screen_differs "$WORK/door_closed.png"; }
door_opened() { [ "$(diff_pixels "$WORK/door_closed.png" "$WORK/now.png")" -gt $((5 * SCREEN_CHANGE)) ]; }
for attempt in 1 2 3; do
  hold space 0.15
  wait_until 5 door_moved && break
done
wait_until 10 door_opened || fail_on_screen "Space did not open the east door"
sleep 0.5
shot things_door_open
cp "$WORK/now.png" "$WORK/door_open.png"

# W walks through the open door into the hall.
hold_ticks 2 w
cp "$WORK/first_tick.png" "$SHOTS_DIR/things_hall.png"
grab hall
[ "$(diff_pixels "$WORK/door_open.png" "$WORK/hall.png")" -gt $((5 * SCREEN_CHANGE)) ] ||
  fail_on_screen "the walk did not pass the door"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "the first game exited with status $GAME_STATUS"

# ---- Flask, staff and bolt ----

# The player stands in the middle of a long room looking east; behind it lie a magic flask
# and the Rune of Ice. The exit is only there because a level needs a way on: it lies in a
# pocket beside the west end, out of sight, since its portal turns every frame and a screen
# with a near portal in it never holds still.
cat >"$WORK/things.txt" <<'LEVEL'
name Things Room
legend
  #  wall     tex=STONE_WALL
  .  ceiling  tex=FLOOR_FLAGS  l=9
end
grid
##############
#............#
#............#
#............#
#.############
##############
end
start 5 2 heading=174
item 4 2 magic-flask
item 3 2 rune-of-ice
exit 1 4 0
LEVEL
fresh_game_dir
first_level "$WORK/things.txt"
start_game
enter_play

# S backs over the flask, then the rune, to the west wall; the rune, taken last, is
# selected.
hold_ticks 2 s
wait_screen_still
cp "$WORK/now.png" "$WORK/taken.png"
cp "$WORK/now.png" "$SHOTS_DIR/things_taken.png"
area_differs "$WORK/level.png" $ITEM || fail_on_screen "nothing was taken"

# Q selects the flask, F drinks it: the flask leaves the bag and magic rises by 30.
press_until q area_differs "$WORK/taken.png" $ITEM || fail_on_screen "Q did not change the selection"
grab before_drink
press_until f area_differs "$WORK/before_drink.png" $ITEM || fail_on_screen "F did not use the flask"
area_differs "$WORK/before_drink.png" $MAGIC_AREA || fail_on_screen "the magic number did not change"
shot things_drank

# 3: the sword goes down and the staff comes up.
grab sword
press_until 3 screen_differs "$WORK/sword.png" || fail_on_screen "3 did not change the weapon"
wait_screen_still
cp "$WORK/now.png" "$WORK/staff.png"
cp "$WORK/now.png" "$SHOTS_DIR/things_staff.png"

# A click with the Rune of Ice selected casts an ice bolt down the room: it costs 5 magic.
x_retry xdotool mousedown 1
wait_until 10 area_differs "$WORK/staff.png" $MAGIC_AREA || ok=no
x_retry xdotool mouseup 1
[ "${ok:-yes}" = yes ] || fail_on_screen "the click cast nothing"
shot things_bolt

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "the second game exited with status $GAME_STATUS"
echo PASS
