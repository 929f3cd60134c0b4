# A game saved from the pause menu, the game closed and started again, and the saved game
# loaded from the title menu: the same place and the same HUD. A save over a folder of
# that name is refused on screen and leaves the folder alone.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

# The player block's position and view angles in a save file (x, y, z, rx, ry, rz).
saved_place() { od -An -tx1 -j7 -N24 "$1"; }

# Cells of an 80 by 50 grid over the view (HUD strip left out) that are dark (openings,
# far corridors) in one screenshot and not in the other. The loaded view may stand a
# little higher or lower than the saved one, since the walking bob starts anew; the
# dark shapes hardly move with that.
dark_cells_differing() {
  local k
  for k in 1 2; do
    convert "${!k}" -crop 640x400+0+0 +repage -colorspace Gray -resize 80x50! -threshold 3% \
      "$WORK/dark$k.pgm"
  done
  compare -metric AE "$WORK/dark1.pgm" "$WORK/dark2.pgm" null: 2>&1 | awk '{ print int($1) }' || true
}

fresh_game_dir
start_xvfb
start_game
enter_play
cp "$WORK/level.png" "$SHOTS_DIR/save_start.png"

# Somewhere else than the level's start: turned, and a few steps on.
look 300 0 "$WORK/level.png"
cp "$WORK/now.png" "$WORK/turned.png"
press_until w screen_differs "$WORK/turned.png" || fail "walking forward did not change the view"
wait_screen_still
cp "$WORK/now.png" "$WORK/walked.png"
cp "$WORK/walked.png" "$SHOTS_DIR/save_before.png"

# SAVE GAME is two rows below RESUME.
key_leaves Escape "$WORK/walked.png"
cp "$WORK/now.png" "$WORK/pause.png"
key_to_row Down 100 84
key_to_row Down 120 84
press_until Return test -s "$GAME_DIR/save.dat" || fail "SAVE GAME wrote no save file"
wait_screen_still
shot save_saved
screen_is "$WORK/pause.png" || fail_on_screen "SAVE GAME left the pause menu"
[ "$(head -c 3 "$GAME_DIR/save.dat")" = SGM ] || fail "the save file does not begin with SGM"
# 188 bytes and one 20-byte record for each enemy of the level (their count at byte 184).
enemies=$(od -An -tu4 -j184 -N4 "$GAME_DIR/save.dat" | tr -d ' ')
[ "$enemies" -gt 0 ] || fail "the save file holds no enemies"
[ "$(stat -c %s "$GAME_DIR/save.dat")" = $((188 + 20 * enemies)) ] ||
  fail "the save file is not 188 + 20 x $enemies bytes long"
[ ! -e "$GAME_DIR/save.dat.tmp" ] || fail "the temporary file was left behind"
cp "$GAME_DIR/save.dat" "$WORK/first.dat"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"

# Started again: LOAD GAME on the title menu puts the player back where the game was saved.
start_game
to_title
key_to_row Down 100 84
key_leaves Return "$WORK/title.png"
wait_screen_still
cp "$WORK/now.png" "$SHOTS_DIR/save_loaded.png"
near=$(dark_cells_differing "$WORK/now.png" "$WORK/walked.png")
far=$(dark_cells_differing "$WORK/now.png" "$WORK/level.png")
echo "dark cells differing from the saved view: $near, from the level's start: $far"
[ "$near" -le 100 ] || fail_on_screen "the loaded game does not show the saved place"
[ "$far" -ge 200 ] || fail_on_screen "the loaded game shows the level's start"
# The HUD strip as it was (only the magic may have risen by a point meanwhile).
convert "$WORK/walked.png" -crop 640x80+0+400 +repage "$WORK/hud_saved.png"
convert "$WORK/now.png" -crop 640x80+0+400 +repage "$WORK/hud_loaded.png"
[ "$(diff_pixels "$WORK/hud_saved.png" "$WORK/hud_loaded.png")" -lt 2000 ] ||
  fail_on_screen "the HUD strip changed"

# Saved again at once, the place is the same to the bit.
key_leaves Escape "$WORK/now.png"
key_to_row Down 100 84
key_to_row Down 120 84
rm "$GAME_DIR/save.dat"
press_until Return test -s "$GAME_DIR/save.dat" || fail "the second SAVE GAME wrote no save file"
[ "$(saved_place "$GAME_DIR/save.dat")" = "$(saved_place "$WORK/first.dat")" ] ||
  fail "the loaded place differs from the saved one"

# A folder in the place of the save file: refused and reported, the folder stays.
rm "$GAME_DIR/save.dat"
mkdir -p "$GAME_DIR/save.dat/kept"
press_until Return grep -q "Couldn't write save.dat (Is a directory)" "$GAME_DIR/Exception.log" ||
  fail "no report of the refused save"
wait_screen_still
shot save_refused
[ -d "$GAME_DIR/save.dat/kept" ] || fail "the folder in the place of the save file was touched"
[ ! -e "$GAME_DIR/save.dat.tmp" ] || fail "the temporary file was left behind"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo PASS
