#!/usr/bin/env bash
# The game hears the keyboard and the mouse only while its window has the focus: keys typed
# into another program neither leave nor quit the intro, walk or pause, and the pointer is
# neither moved nor read; once the focus is back the same keys act.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
# A screen larger than the game's window, with room for another program's window beside it.
start_xvfb 800x600
start_game
wait_intro
GAME_WIN=$(xdotool search --name '^Vardrun$' | head -n 1)

# The other program: a clock, which takes the keys without acting on them (xlogo quits on
# Escape).
clock_id() { xdotool search --onlyvisible --class xclock 2>/dev/null | head -n 1; }
clock_shown() { [ -n "$(clock_id)" ]; }
start_x_client clock_shown xclock -geometry 60x40+735+555 || fail "no xclock window"
CLOCK_PID=$CLIENT_PID
trap 'kill $CLOCK_PID 2>/dev/null || true; cleanup' EXIT
CLOCK_WIN=$(clock_id)

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
give_focus() {
  x_retry xdotool windowfocus --sync "$1" || true
  wait_until 10 focused "$1" || fail "could not give the focus to window $1 (it is on $(xdotool getwindowfocus))"
}

give_focus "$CLOCK_WIN"
wait_screen_still
cp "$WORK/now.png" "$WORK/intro.png"
# Each key is held for many frames, so a game that listened could not miss it.
hold space 1.5
hold Escape 1.5
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape typed into another program quit the game"
screen_is "$WORK/intro.png" || fail_on_screen "Space typed into another program left the intro"

give_focus "$GAME_WIN"
key_leaves space "$WORK/intro.png"
cp "$WORK/now.png" "$WORK/title.png"
key_leaves Return "$WORK/title.png"
cp "$WORK/now.png" "$WORK/level.png"
shot focus_level

# In play, with the focus away: W does not walk, Escape does not pause, and mouse look
# leaves the pointer where the other program has it.
give_focus "$CLOCK_WIN"
x_retry xdotool mousemove 765 575
hold w 1.5
hold Escape 1.0
x_retry xdotool mousemove_relative -- 20 0
sleep 1
eval "$(xdotool getmouselocation --shell)"
[ "$X,$Y" = "785,575" ] || fail "the pointer was moved to $X,$Y while the focus was away"
screen_is "$WORK/level.png" || fail_on_screen "keys or the mouse acted while the focus was away"
shot focus_away

# The focus back: the view does not jump to where the pointer was, and W walks.
give_focus "$GAME_WIN"
sleep 1
screen_is "$WORK/level.png" || fail_on_screen "the view jumped when the focus came back"
press_until w screen_differs "$WORK/level.png" || fail "W did not walk once the focus was back"
wait_screen_still
cp "$WORK/now.png" "$SHOTS_DIR/focus_walked.png"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo PASS
