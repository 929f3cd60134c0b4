# Things and doors in the first level, with real keys and a real mouse: the hidden door of
# the start hall sinks on Space, the rune and the flasks of the vault behind it are taken,
# F drinks the magic flask (the magic number on the HUD changes), the east door slides open
# on Space, 3 brings the staff, a mouse click casts an ice bolt, and W walks through the door.
#
# The walks end in corners or against doors, so holding a key longer than needed changes
# nothing. How long is long enough is counted in frames through the HUD: magic grows by one
# every 101 frames, whatever the machine's speed.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

MAGIC=60x30+140+425  # the magic number
ITEM=240x14+200+414  # the selected item's name
VIEW=640x360+0+20    # the view below the status line and above the HUD

# Mouse moves of the route, one at a time: 320 pixels turn the view by 25 game degrees.
# A turn is seen in the view alone, once the flash of a pickup has faded: a message
# coming or going on the status line must not pass for a turn.
turn() {
  local px
  wait_screen_still
  cp "$WORK/now.png" "$WORK/turn_ref.png"
  for px in "$@"; do
    mouse_turn "$px" 0 area_differs "$WORK/turn_ref.png" $VIEW $((5 * SCREEN_CHANGE)) ||
      fail "the view did not turn by $px"
    cp "$WORK/now.png" "$WORK/turn_ref.png"
  done
}

# hold_ticks N KEY...: holds the keys until the magic number has changed N times (at least
# (N - 1) x 101 + 1 frames). The screen at the first change is left in $WORK/first_tick.png.
hold_ticks() {
  local n=$1 count=0 key end=$((SECONDS + 90))
  shift
  for key in "$@"; do x_retry xdotool keydown "$key"; done
  grab tick
  while [ $count -lt "$n" ]; do
    [ $SECONDS -ge $end ] && fail "the magic number stopped changing while $* were held"
    sleep 0.2
    if area_differs "$WORK/tick.png" $MAGIC; then
      cp "$WORK/now.png" "$WORK/tick.png"
      [ $count = 0 ] && cp "$WORK/now.png" "$WORK/first_tick.png"
      count=$((count + 1))
    fi
  done
  for key in "$@"; do x_retry xdotool keyup "$key"; done
  sleep 0.1
}

fresh_game_dir
start_xvfb
start_game
enter_play
cp "$WORK/level.png" "$SHOTS_DIR/things_start.png"

# South-east along the start hall with Space held: passing the hidden door in the south
# wall starts it sinking; the walk ends in the hall's south-east corner.
turn -280 -280
hold_ticks 2 w space
# South-west through the sunken door into the vault: the Rune of Ice on the way.
turn -280 -280 -280 -280
grab before_vault
hold_ticks 3 w
area_differs "$WORK/before_vault.png" $ITEM || fail_on_screen "no rune was taken in the vault"
shot things_rune
# East-north-east across the vault: the magic flask, then the health flask.
turn 303 303 303 303 303 305
hold_ticks 3 w
shot things_flasks

# Q selects the magic flask, F drinks it: the flask leaves the bag and magic rises by 30.
cp "$WORK/now.png" "$WORK/flasks.png"
press_until q area_differs "$WORK/flasks.png" $ITEM || fail_on_screen "Q did not change the selection"
grab before_drink
press_until f area_differs "$WORK/before_drink.png" $ITEM || fail_on_screen "F did not use the flask"
area_differs "$WORK/before_drink.png" $MAGIC || fail_on_screen "the magic number did not change"
shot things_drank

# North-west back through the hidden door to the start hall's corner, then east-south-east
# to the east door, which stops the walk.
turn 309 309 309 309 307
hold_ticks 3 w
turn -304 -304 -304 -304 -304 -303
hold_ticks 3 w
wait_screen_still
cp "$WORK/now.png" "$WORK/door_closed.png"
cp "$WORK/now.png" "$SHOTS_DIR/things_door_closed.png"

# Space slides the door open. A short press: held on, Space would close it again.
for attempt in 1 2 3; do
  hold space 0.15
  wait_until 5 screen_differs "$WORK/door_closed.png" && break
done
wait_screen_still
[ "$(diff_pixels "$WORK/door_closed.png" "$WORK/now.png")" -gt $((5 * SCREEN_CHANGE)) ] ||
  fail_on_screen "Space did not open the east door"
cp "$WORK/now.png" "$WORK/door_open.png"
cp "$WORK/now.png" "$SHOTS_DIR/things_door_open.png"

# 3: the sword goes down and the staff comes up.
press_until 3 screen_differs "$WORK/door_open.png" || fail_on_screen "3 did not change the weapon"
wait_screen_still
cp "$WORK/now.png" "$WORK/staff.png"
cp "$WORK/now.png" "$SHOTS_DIR/things_staff.png"

# A click with the Rune of Ice selected casts an ice bolt: it costs 5 magic and flies off
# through the open door.
x_retry xdotool mousedown 1
wait_until 10 area_differs "$WORK/staff.png" $MAGIC || ok=no
x_retry xdotool mouseup 1
[ "${ok:-yes}" = yes ] || fail_on_screen "the click cast nothing"
shot things_bolt

# W walks through the open door and across the great hall.
hold_ticks 2 w
cp "$WORK/first_tick.png" "$SHOTS_DIR/things_hall.png"
grab hall
[ "$(diff_pixels "$WORK/door_open.png" "$WORK/hall.png")" -gt $((5 * SCREEN_CHANGE)) ] ||
  fail_on_screen "the walk did not pass the door"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo PASS
