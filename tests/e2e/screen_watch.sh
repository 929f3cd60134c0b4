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

# Waits until the screen no longer shows the screenshot $1, then until it holds still.
wait_screen_leaves() {
  local limit=${2:-30} end
  cp "$1" "$WORK/ref.png"
  end=$((SECONDS + limit))
  while :; do
    grab now
    [ "$(diff_pixels "$WORK/ref.png" "$WORK/now.png")" -gt $SCREEN_CHANGE ] && break
    [ $SECONDS -ge $end ] && fail "screen did not change from $(basename "$1")"
    sleep 0.2
  done
  wait_screen_still
}

# Waits until two screenshots half a second apart show the same screen.
wait_screen_still() {
  local end=$((SECONDS + 30))
  grab still_a
  while :; do
    sleep 0.5
    grab still_b
    [ "$(diff_pixels "$WORK/still_a.png" "$WORK/still_b.png")" -lt $SCREEN_CHANGE ] && return 0
    [ $SECONDS -ge $end ] && fail "screen never held still"
    cp "$WORK/still_b.png" "$WORK/still_a.png"
  done
}

# Whether the screen now shows the same screen as the screenshot $1.
screen_is() {
  grab now
  [ "$(diff_pixels "$1" "$WORK/now.png")" -lt $SCREEN_CHANGE ]
}

# Waits until the screen shows the same screen as the screenshot $1; fails with $2 and
# keeps the screen it found beside the other screenshots.
wait_screen_is() {
  wait_until 30 screen_is "$1" && return 0
  cp "$WORK/now.png" "$SHOTS_DIR/$(basename "$0" .sh)_unexpected.png"
  fail "$2"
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

# A key press long enough to be seen even when a loaded machine slows the game to a few
# frames a second; the menus act once per press however long the key is held.
tap() { hold "$1" 0.4; }

# The value of a keyword line of the settings file.
config_value() { awk -v k="$1" '$1 == k { print $2 }' "$GAME_DIR/config.dat"; }

# From a fresh start into the first level: intro, Space, title, Return on SINGLE PLAYER,
# then the level builder's fade-in. The built level's screen is left in $WORK/level.png.
enter_play() {
  wait_intro
  grab intro
  press space
  wait_screen_leaves "$WORK/intro.png"
  cp "$WORK/now.png" "$WORK/title.png"
  press Return
  wait_screen_leaves "$WORK/title.png"
  cp "$WORK/still_b.png" "$WORK/level.png"
}
