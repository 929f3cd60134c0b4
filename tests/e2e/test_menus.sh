# Intro, title menu, options and help pages driven by real key presses; the options
# changed on screen are in the settings file the game writes at exit.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
sed -i -e 's/^MusicVolume .*/MusicVolume 100/' -e 's/^SoundVolume .*/SoundVolume 77/' \
  -e 's/^GammaLevel .*/GammaLevel 95/' "$GAME_DIR/config.dat"
start_xvfb
start_game

wait_intro
shot intro
cp "$SHOTS_DIR/intro.png" "$WORK/intro.png"

tap space
wait_screen_leaves "$WORK/intro.png"
shot title
cp "$SHOTS_DIR/title.png" "$WORK/title.png"

# OPTIONS is the third row.
tap Down
tap Down
tap Return
wait_screen_leaves "$WORK/title.png"

# MUSIC VOLUME: lowered every second frame while Left is held.
tap Down; tap Down; tap Down
hold Left 0.5
# BRIGHTNESS: from 95 to its limit 100 and no further.
tap Down; tap Down
hold Right 3
wait_screen_still
shot options

tap Escape
wait_screen_is "$WORK/title.png" "Escape did not return to the title menu"

# HELP is the fourth row (leaving the options put the cursor on the first).
tap Down; tap Down; tap Down
tap Return
wait_screen_leaves "$WORK/title.png"
shot help1
cp "$SHOTS_DIR/help1.png" "$WORK/help1.png"
tap Right
wait_screen_leaves "$WORK/help1.png"
shot help2
tap Escape
wait_screen_is "$WORK/title.png" "Escape did not leave the help pages"

# The cursor stayed on HELP: the next row is QUIT.
tap Down
tap Return
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"

music=$(config_value MusicVolume)
[ -n "$music" ] && [ "$music" -gt 0 ] && [ "$music" -lt 100 ] || fail "MusicVolume is '$music', expected below 100 and above 0"
[ "$(config_value GammaLevel)" = 100 ] || fail "GammaLevel is '$(config_value GammaLevel)', expected 100"
[ "$(config_value SoundVolume)" = 77 ] || fail "SoundVolume changed to '$(config_value SoundVolume)'"
echo "PASS: music volume $music, brightness 100"
