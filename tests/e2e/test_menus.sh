# Intro, title menu, options and help pages driven by real key presses; the options
# changed on screen are in the settings file the game writes at exit.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
sed -i -e 's/^MusicVolume .*/MusicVolume 100/' -e 's/^SoundVolume .*/SoundVolume 77/' \
  -e 's/^GammaLevel .*/GammaLevel 99/' "$GAME_DIR/config.dat"
start_xvfb
start_game

wait_intro
shot intro
cp "$SHOTS_DIR/intro.png" "$WORK/intro.png"

key_leaves space "$WORK/intro.png"
shot title
cp "$SHOTS_DIR/title.png" "$WORK/title.png"
# The game's name sits in the middle of the title menu: its letters' box across the top rows.
box=$(convert "$WORK/title.png" -crop 640x80+0+10 +repage -threshold 10% -format '%@' info:)
[[ $box =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+ ]] || fail "no title drawn ($box)"
centre=$((BASH_REMATCH[2] + BASH_REMATCH[1] / 2))
[ "$centre" -ge 314 ] && [ "$centre" -le 326 ] || fail "the title is centred on x $centre ($box)"

# OPTIONS is the third row.
key_to_row Down 100 84
key_to_row Down 120 101
key_leaves Return "$WORK/title.png"
cp "$WORK/now.png" "$WORK/options_before.png"

# MUSIC VOLUME: one step down from 100 shows on screen; held Left steps it every second
# frame, so it stays above 0 when let go soon after.
key_to_row Down 100 75
key_to_row Down 120 33
key_to_row Down 140 16
press_until Left area_differs "$WORK/options_before.png" 96x32+480+280 ||
  fail "held Left did not change the music volume"
# BRIGHTNESS: from 99 to its limit 100, and no further while Right stays down.
key_to_row Down 160 16
key_to_row Down 180 48
press_until Right area_differs "$WORK/options_before.png" 46x32+480+360 ||
  fail "held Right did not change the brightness"
hold Right 1
wait_screen_still
shot options

key_to Escape "$WORK/title.png" "Escape did not return to the title menu"

# HELP is the fourth row (leaving the options put the cursor on the first).
key_to_row Down 100 84
key_to_row Down 120 101
key_to_row Down 140 126
key_leaves Return "$WORK/title.png"
shot help1
cp "$SHOTS_DIR/help1.png" "$WORK/help1.png"
key_leaves Right "$WORK/help1.png"
shot help2
key_to Escape "$WORK/title.png" "Escape did not leave the help pages"

# The cursor stayed on HELP: the next row is QUIT.
key_to_row Down 160 126
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
press_until Return game_gone || fail "QUIT did not end the game"
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"

music=$(config_value MusicVolume)
[ -n "$music" ] && [ "$music" -gt 0 ] && [ "$music" -lt 100 ] || fail "MusicVolume is '$music', expected below 100 and above 0"
[ "$(config_value GammaLevel)" = 100 ] || fail "GammaLevel is '$(config_value GammaLevel)', expected 100"
[ "$(config_value SoundVolume)" = 77 ] || fail "SoundVolume changed to '$(config_value SoundVolume)'"
echo "PASS: music volume $music, brightness 100"
