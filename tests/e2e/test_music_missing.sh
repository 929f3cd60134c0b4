#!/usr/bin/env bash
# A music file named by the asset list that is not there ends the game through the music
# stream's message box: entering play builds level 1, whose music trigger plays music 1;
# the box shows the error, takes the keyboard, and once Return dismisses it the game ends
# with status 1, without its orderly shut-down.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

BOX_TITLE='Qombe: Exception Thrown!'
MISSING=./music/level1_missing.vgm

fresh_game_dir
# Music 1 is the second "music" line of the asset list.
sed -i "s|^music ./music/level1.vgm\$|music $MISSING|" "$GAME_DIR/medres.txt"
[ "$(awk '$1 == "music" { n++; if (n == 2) print $2 }' "$GAME_DIR/medres.txt")" = "$MISSING" ] \
  || fail "could not rename music 1 in the asset list"
[ ! -e "$GAME_DIR/$MISSING" ] || fail "$MISSING exists"
# The settings are rewritten only at an orderly exit; this line would then be gone.
echo '# written by the test' >>"$GAME_DIR/config.dat"

start_xvfb
start_game
wait_intro
grab intro
cp "$WORK/intro.png" "$WORK/intro_ref.png"
key_leaves space "$WORK/intro_ref.png"

box_id() { xdotool search --name "^$BOX_TITLE\$" 2>/dev/null | head -n 1; }
box_shown() { [ -n "$(box_id)" ]; }
# SINGLE PLAYER: the first in-game frame builds the level and meets the music trigger.
# Return is held until the game has reported the refusal, so the box opens while it is still
# down: a Return held from the game must not dismiss the report unread.
# The refusal is reported right before the box connects to the X server; no tool of the
# test runs until it is up (see start_xvfb in the library).
refused() { grep -qF "Refused music file \"$MISSING\"" "$GAME_DIR/err.txt"; }
press_until Return refused || fail "the game did not report the missing music"
sleep 1
wait_until 20 box_shown || fail "no window titled '$BOX_TITLE'"
BOX=$(box_id)
# The box is modal: the game waits in it, and it takes the keyboard focus itself.
box_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$BOX" ]; }
wait_until 10 box_focused || fail "the box did not take the focus"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before the box was dismissed"
sleep 0.5
shot music_missing_box
echo "box: $(xdotool getwindowgeometry "$BOX" | tr '\n' ' ')"
# Something is written in it: dark text on its white face.
xwd -id "$BOX" -silent | convert xwd:- "$WORK/box.png"
dark=$(convert "$WORK/box.png" -colorspace Gray -threshold 50% -negate -format '%[fx:mean*w*h]' info:)
[ "${dark%.*}" -gt 100 ] || fail "the box is blank ($dark dark pixels)"
echo "box: ${dark%.*} dark pixels"

press Return
wait_game_exit 30
[ "$GAME_STATUS" = 1 ] || fail "exit status $GAME_STATUS after the music error"
box_shown && fail "the box is still shown"
grep -q '^# written by the test$' "$GAME_DIR/config.dat" || fail "config.dat was rewritten"
grep -qF "Refused music file \"$MISSING\": it cannot be opened" "$GAME_DIR/err.txt" \
  || fail "no word of the music error on standard error"
grep -q "terminate called" "$GAME_DIR/err.txt" && fail "the game aborted"
echo "PASS: the box showed, the game ended with status $GAME_STATUS"
