# Screen helpers for the menu tests: wait on what the screen shows, not on frame counts.
# Source after "$E2E_LIB".

# A screenshot into the work folder (not kept).
grab() { x_retry import -window root "$WORK/$1.png"; }

# Pixels that differ between two screenshots (small colour noise ignored).
diff_pixels() {
  compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | awk '{ print int($1) }' || true
}

# A screen change is far more than the menu cursor's animation or a moved cursor.
SCREEN_CHANGE=6000

# Waits until two screenshots half a second apart show the same screen; that screen is
# left in $WORK/now.png. A portal a few cells off never holds still: its column turns every
# frame, and a turn changes more of the screen than SCREEN_CHANGE.
wait_screen_still() {
  local end=$((SECONDS + 30))
  grab still_a
  while :; do
    sleep 0.5
    grab still_b
    if [ "$(diff_pixels "$WORK/still_a.png" "$WORK/still_b.png")" -lt $SCREEN_CHANGE ]; then
      cp "$WORK/still_b.png" "$WORK/now.png"
      return 0
    fi
    if [ $SECONDS -ge $end ]; then
      cp "$WORK/still_a.png" "$SHOTS_DIR/$(basename "$0" .sh)_unsteady_a.png"
      cp "$WORK/still_b.png" "$SHOTS_DIR/$(basename "$0" .sh)_unsteady_b.png"
      fail "screen never held still (kept as $(basename "$0" .sh)_unsteady_a/b.png)"
    fi
    cp "$WORK/still_b.png" "$WORK/still_a.png"
  done
}

# Whether the screen now shows the same screen as the screenshot $1.
screen_is() {
  grab now
  [ "$(diff_pixels "$1" "$WORK/now.png")" -lt $SCREEN_CHANGE ]
}

# Whether the screen now shows another screen than the screenshot $1.
screen_differs() { ! screen_is "$1"; }

# Whether the area $2 (WxH+X+Y) of the screen differs from that area of the screenshot $1
# in more than $3 pixels (default 20: enough for a changed number, where the whole screen
# would hide it among the cursor's animation).
area_differs() {
  grab now
  [ "$(diff_pixels "$1[$2]" "$WORK/now.png[$2]")" -gt "${3:-20}" ]
}

# Whether the menu cursor stands on the row drawn at menu y $1 whose text starts at menu
# x $2 (menu coordinates are half the screen's): its left skull lights the margin there.
cursor_on() {
  local m
  grab now
  m=$(convert "$WORK/now.png" -crop "$((2 * $2 - 4))x32+0+$((2 * $1))" +repage \
    -colorspace Gray -format '%[fx:maxima]' info:)
  awk -v m="$m" 'BEGIN { exit !(m > 0.5) }'
}

# Fails with $1, keeping the screen last grabbed beside the other screenshots.
fail_on_screen() {
  cp "$WORK/now.png" "$SHOTS_DIR/$(basename "$0" .sh)_unexpected.png"
  fail "$1"
}

# Waits until the brightest pixel on screen is near white: no fade overlay is left.
wait_bright() {
  local end=$((SECONDS + ${1:-60})) m
  while :; do
    grab now
    m=$(convert "$WORK/now.png" -colorspace Gray -format '%[fx:maxima]' info:)
    awk -v m="$m" 'BEGIN { exit !(m > 0.9) }' && return 0
    [ $SECONDS -ge $end ] && fail "screen stayed dim (brightest pixel $m)"
    sleep 0.2
  done
}

# Waits for the game window, then for the intro's fade-in to finish.
wait_intro() {
  wait_until 60 window_shown || fail "no game window"
  wait_bright
}

hold() { x_retry xdotool keydown "$1"; sleep "$2"; x_retry xdotool keyup "$1"; sleep 0.1; }

# Holds the key $1 down until the command after it succeeds (at most 30 s), then lets it
# go. The game reads the keyboard once a frame, and a loaded machine can slow it to a few
# frames a second: a press timed by the clock may fall between two frames. The menus act
# once per press however long the key is held, so holding until the effect shows is safe.
press_until() {
  local key=$1 ok=0
  shift
  x_retry xdotool keydown "$key"
  wait_until 30 "$@" || ok=1
  x_retry xdotool keyup "$key"
  LAST_RELEASED=$key
  sleep 0.1
  return $ok
}

# The key $1 takes the game away from the screenshot $2 to a screen that holds still,
# left in $WORK/now.png.
key_leaves() {
  cp "$2" "$WORK/ref.png"
  press_until "$1" screen_differs "$WORK/ref.png" || fail "$1 did not change the screen from $(basename "$2")"
  wait_screen_still
}

# The key $1 brings the game to the screen of the screenshot $2, or the test fails with $3.
key_to() { press_until "$1" screen_is "$2" || fail_on_screen "$3"; }

# Waits until a menu has read the keyboard since the call. The game reads the keys once a
# frame, so a key let go and pressed again between two of its frames reads as held all the
# while, and the second press is lost however long it is held; a loaded machine can keep
# the game from its next frame for a second or more. The cursor's skulls turn every frame:
# the frame that shows the second change seen since the call read the keys after the
# first change was shown.
wait_keys_read() {
  local changes=0 end=$((SECONDS + 30))
  grab shown
  while [ $changes -lt 2 ]; do
    [ $SECONDS -ge $end ] && fail_on_screen "the menu stopped drawing"
    grab now
    if [ "$(diff_pixels "$WORK/shown.png" "$WORK/now.png")" -gt 0 ]; then
      cp "$WORK/now.png" "$WORK/shown.png"
      changes=$((changes + 1))
    fi
  done
}

# The key $1 moves the menu cursor to the row at menu y $2 whose text starts at menu x $3.
key_to_row() {
  [ "${LAST_RELEASED:-}" = "$1" ] && wait_keys_read
  press_until "$1" cursor_on "$2" "$3" || fail_on_screen "$1 did not move the menu cursor to the row at y $2"
}

# Moves the mouse by ($1, $2), then waits until the command after them succeeds (the view
# has turned). The game reads the cursor and puts it back in the middle every frame, so a
# move that lands in between is lost: only then is it given again. The wait is long, so
# that a move that a loaded machine has not shown yet is not given twice. A loaded machine
# loses about one move in six, so the tries are many.
mouse_turn() {
  local dx=$1 dy=$2 i
  shift 2
  for i in $(seq 8); do
    x_retry xdotool mousemove_relative -- "$dx" "$dy"
    wait_until 15 "$@" && return 0
  done
  return 1
}

# The magic number on the HUD. Magic grows by one every 101 frames, so its changes count
# the game's frames whatever the machine's speed.
MAGIC_AREA=60x30+140+425

# hold_ticks N KEY...: holds the keys until the magic number has changed N times, that is
# for at least (N - 1) x 101 + 1 frames. The screen at the first change is left in
# $WORK/first_tick.png.
hold_ticks() {
  local n=$1 count=0 key end=$((SECONDS + 90))
  shift
  for key in "$@"; do x_retry xdotool keydown "$key"; done
  grab tick
  while [ $count -lt "$n" ]; do
    [ $SECONDS -ge $end ] && fail "the magic number stopped changing while $* were held"
    sleep 0.2
    if area_differs "$WORK/tick.png" $MAGIC_AREA; then
      cp "$WORK/now.png" "$WORK/tick.png"
      [ $count = 0 ] && cp "$WORK/now.png" "$WORK/first_tick.png"
      count=$((count + 1))
    fi
  done
  for key in "$@"; do x_retry xdotool keyup "$key"; done
  sleep 0.1
}

# Mouse look by ($1, $2) away from the screenshot $3, until the view holds still again.
look() {
  mouse_turn "$1" "$2" screen_differs "$3" || fail "the view did not follow the mouse ($1, $2)"
  wait_screen_still
}

# The value of a keyword line of the settings file.
config_value() { awk -v k="$1" '$1 == k { print $2 }' "$GAME_DIR/config.dat"; }

# From a fresh start to the title menu: intro, Space. The title's screen is left in
# $WORK/title.png.
to_title() {
  wait_intro
  grab intro
  key_leaves space "$WORK/intro.png"
  cp "$WORK/now.png" "$WORK/title.png"
}

# From a fresh start into the first level: the title, Return on SINGLE PLAYER, then the
# level builder's fade-in. The built level's screen is left in $WORK/level.png.
enter_play() {
  to_title
  key_leaves Return "$WORK/title.png"
  cp "$WORK/now.png" "$WORK/level.png"
}
