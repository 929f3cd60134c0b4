# A game saved from the pause menu, the game closed and started again, and the saved game
# loaded from the title menu: the same place and the same HUD; saved again, the save keeps
# the permissions of the one it replaces. A folder under the name the save's temporary
# file once had stops no save; a save over a folder named save.dat is refused on screen and
# leaves the folder alone.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

# The player block's position and view angles in a save file (x, y, z, rx, ry, rz).
saved_place() { od -An -tx1 -j7 -N24 "$1"; }

# How far apart the middles of two views are, in thousandths of full brightness, on a 12 by
# 10 thumbnail of each: the level's start looks down a corridor at a door in the dark, the
# saved place at a wall nearby.
views_differ_by() {
  local k
  for k in 1 2; do
    convert "${!k}" -crop 240x200+200+100 +repage -colorspace Gray -resize 12x10! "$WORK/thumb$k.pgm"
  done
  compare -metric MAE "$WORK/thumb1.pgm" "$WORK/thumb2.pgm" null: 2>&1 |
    sed 's/.*(\(.*\))/\1/' | awk '{ print int($1 * 1000) }' || true
}

fresh_game_dir
start_xvfb
start_game
enter_play
cp "$WORK/level.png" "$SHOTS_DIR/save_start.png"

# Somewhere else than the level's start: turned round to the wall behind it.
cp "$WORK/level.png" "$WORK/away.png"
for turn in 1 2 3 4 5 6 7; do
  look 319 0 "$WORK/away.png"
  cp "$WORK/now.png" "$WORK/away.png"
done
# The HUD unlike a new game's: magic grows a point every 101 frames from 0.
hold_ticks 2
grab away
cp "$WORK/away.png" "$SHOTS_DIR/save_before.png"

# Nothing but save.dat beside the folder planted under the old temporary name.
no_leftovers() {
  [ "$(cd "$GAME_DIR" && ls -d save.dat.*)" = save.dat.tmp ] || fail "a temporary file was left behind"
  [ -d "$GAME_DIR/save.dat.tmp/kept" ] || fail "the folder save.dat.tmp was touched"
}
mkdir -p "$GAME_DIR/save.dat.tmp/kept"

# SAVE GAME is two rows below RESUME.
key_leaves Escape "$WORK/away.png"
cp "$WORK/now.png" "$WORK/pause.png"
key_to_row Down 100 84
key_to_row Down 120 84
press_until Return test -s "$GAME_DIR/save.dat" || fail "SAVE GAME wrote no save file"
wait_screen_still
shot save_saved
screen_is "$WORK/pause.png" || fail_on_screen "SAVE GAME left the pause menu"
[ "$(head -c 3 "$GAME_DIR/save.dat")" = SGM ] || fail "the save file does not begin with SGM"
# After the player block, the counts of items, doors, pickups and enemies, each leading its
# run of records of 9, 34, 16 and 20 bytes; the first level has four doors.
count_at() { od -An -tu4 -j"$1" -N4 "$GAME_DIR/save.dat" | tr -d ' '; }
items=$(count_at 172)
at=$((176 + 9 * items))
doors=$(count_at $at)
at=$((at + 4 + 34 * doors))
pickups=$(count_at $at)
at=$((at + 4 + 16 * pickups))
enemies=$(count_at $at)
at=$((at + 4 + 20 * enemies))
[ "$doors" = 4 ] || fail "the save file holds $doors doors"
[ "$pickups" -gt 0 ] || fail "the save file holds no pickups"
[ "$enemies" -gt 0 ] || fail "the save file holds no enemies"
[ "$(stat -c %s "$GAME_DIR/save.dat")" = $at ] || fail "the save file is not $at bytes long"
no_leftovers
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
near=$(views_differ_by "$WORK/now.png" "$WORK/away.png")
far=$(views_differ_by "$WORK/now.png" "$WORK/level.png")
echo "the loaded view differs from the saved one by $near, from the level's start by $far"
[ "$near" -le 20 ] || fail_on_screen "the loaded game does not show the saved place"
[ "$far" -ge 40 ] || fail_on_screen "the loaded game shows the level's start"
# The HUD strip as it was (only the magic may have risen by a point meanwhile).
convert "$WORK/away.png" -crop 640x80+0+400 +repage "$WORK/hud_saved.png"
convert "$WORK/now.png" -crop 640x80+0+400 +repage "$WORK/hud_loaded.png"
[ "$(diff_pixels "$WORK/hud_saved.png" "$WORK/hud_loaded.png")" -lt 2000 ] ||
  fail_on_screen "the HUD strip changed"
area_differs "$WORK/level.png" $MAGIC_AREA || fail_on_screen "the HUD shows a new game's magic"

# Saved again at once over the save made private: the place is the same to the bit, and
# the new save is as private as the old one.
key_leaves Escape "$WORK/now.png"
key_to_row Down 100 84
key_to_row Down 120 84
chmod 600 "$GAME_DIR/save.dat"
old_save=$(stat -c %i "$GAME_DIR/save.dat")
save_replaced() { [ "$(stat -c %i "$GAME_DIR/save.dat")" != "$old_save" ]; }
press_until Return save_replaced || fail "the second SAVE GAME wrote no save file"
[ "$(stat -c %a "$GAME_DIR/save.dat")" = 600 ] ||
  fail "the save of mode 600 was replaced by one of mode $(stat -c %a "$GAME_DIR/save.dat")"
[ "$(saved_place "$GAME_DIR/save.dat")" = "$(saved_place "$WORK/first.dat")" ] ||
  fail "the loaded place differs from the saved one"

# A folder in the place of the save file: refused and reported, the folder stays.
rm "$GAME_DIR/save.dat"
mkdir -p "$GAME_DIR/save.dat/kept"
# Return again: only once the menu has read the last one let go.
wait_keys_read
press_until Return grep -q "Couldn't write save.dat (Is a directory)" "$GAME_DIR/Exception.log" ||
  fail "no report of the refused save"
wait_screen_still
shot save_refused
[ -d "$GAME_DIR/save.dat/kept" ] || fail "the folder in the place of the save file was touched"
no_leftovers

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
echo PASS
