# The end of the episode played: a game saved beside the final boss, nearly dead, is loaded
# from the title menu; the player's sword (held left button) slays it, the screen darkens,
# the congratulation page follows and the bonus texts appear in ./stuff/; Space leads to
# the credit roll and Space again to the title menu.
# The save file is written here byte by byte as the game writes it.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
rm -rf "$GAME_DIR/stuff"
# A hall in place of the first level. Its own start is far from the boss; the save puts the
# player two cells from it, looking at it.
cat >"$WORK/throne.txt" <<'LEVEL'
name Throne Hall
legend
  #  wall     tex=STONE_WALL
  .  ceiling  tex=FLOOR_FLAGS  l=9
end
grid
########################
#......................#
#......................#
#......................#
########################
end
start 22 2 heading=0
enemy 2 2 death-knight
LEVEL
first_level "$WORK/throne.txt"

# Little-endian 32-bit values; floats given by their bits.
le32() {
  local v=$(($1 & 0xffffffff))
  printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
  printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
}
F0=0 F2=0x40000000 F4=0x40800000 F90=0x42b40000 FM1=0xbf800000 FM2=0xc0000000
{
  printf 'SGM'
  le32 0                                              # level index
  for v in $F4 $F0 $FM2 $F90 $F0 $F0 $FM1 $F0 $F0; do le32 "$v"; done  # place, view west
  le32 20; le32 0; le32 $F0; le32 1; le32 1           # damage, g_sid, bob, the sword
  printf '\x00'                                       # no weapon change
  for v in 0 0 0 $F0 $F0 0 100 1 0 0 1 0 0 2 0 0 0 1 100 0 0 0 0 $F0 $F0 $F0 $F0; do le32 "$v"; done
  le32 0; le32 0; le32 0                              # no items, doors, pickups
  le32 1                                              # one enemy: the boss, 5 health left
  le32 $F2; le32 $F0; le32 $F2; le32 5; le32 0
} >"$GAME_DIR/save.dat"
[ "$(stat -c %s "$GAME_DIR/save.dat")" = 208 ] || fail "the save file is not 188 + 20 bytes"

start_xvfb
start_game
to_title
# LOAD GAME is the second row of the title menu.
key_to_row Down 100 84
key_leaves Return "$WORK/title.png"
cp "$WORK/now.png" "$WORK/loaded.png"
cp "$WORK/now.png" "$SHOTS_DIR/boss_win_loaded.png"

# The sword swings while the button is held; the boss's experience shows on the HUD.
x_retry xdotool mousedown 1
wait_until 60 area_differs "$WORK/loaded.png" 120x10+412+451 ||
  { x_retry xdotool mouseup 1; fail_on_screen "the experience shown did not rise"; }
x_retry xdotool mouseup 1
cp "$WORK/now.png" "$SHOTS_DIR/boss_win_slain.png"

# Its death, the fade to black, then the page brightens; its first frame releases the texts.
wait_until 60 test -e "$GAME_DIR/stuff/Design.txt" || fail_on_screen "no win after the boss fell"
# The page has faded in when two screenshots in a row are equally bright (Space during the
# fade-in would start the roll at once).
level=-1
end=$((SECONDS + 30))
until grab now && [ "$(mean_level "$WORK/now.png")" = "$level" ]; do
  [ $SECONDS -lt $end ] || fail_on_screen "the congratulation page did not settle"
  level=$(mean_level "$WORK/now.png")
  sleep 0.2
done
cp "$WORK/now.png" "$WORK/page.png"
cp "$WORK/now.png" "$SHOTS_DIR/boss_win_page.png"
pack_texts="$(dirname "$E2E_LIB")/../../data/pack"
for text in "Developers Notes.txt" "Design.txt" "Level Editing Readme.txt"; do
  cmp -s "$pack_texts/$text" "$GAME_DIR/stuff/$text" || fail "stuff/$text is not the pack's text"
done

# Space starts the page's fade to black, and the roll follows it; Space still down when the
# roll begins would end it at once. A screenshot takes longer than that fade, so the game is
# stopped while the screen is looked at: it runs a moment with Space held, stops, and Space
# is let go once the page is seen darkening, before the game runs on.
text_level() { convert "$1" -crop 640x200+0+260 +repage -colorspace Gray -format '%[fx:mean]' info:; }
page_level=$(text_level "$WORK/page.png")
x_retry xdotool keydown space
end=$((SECONDS + 60))
while :; do
  kill -CONT "$GAME_PID"
  sleep 0.05
  kill -STOP "$GAME_PID"
  grab now
  awk -v a="$page_level" -v b="$(text_level "$WORK/now.png")" 'BEGIN { exit !(b < a * 0.97) }' && break
  [ $SECONDS -lt $end ] && continue
  kill -CONT "$GAME_PID"
  x_retry xdotool keyup space
  fail_on_screen "Space did not end the page"
done
x_retry xdotool keyup space
kill -CONT "$GAME_PID"
cp "$WORK/now.png" "$SHOTS_DIR/boss_win_page_fading.png"

# The roll has faded in when its text is as bright as the page's.
brightest() { convert "$1" -colorspace Gray -format '%[fx:maxima]' info:; }
page_max=$(brightest "$WORK/page.png")
roll_shown() {
  grab now
  awk -v a="$page_max" -v b="$(brightest "$WORK/now.png")" 'BEGIN { exit !(b > a * 0.95) }'
}
wait_until 30 roll_shown || fail_on_screen "the screen stayed dark after the page"
cp "$WORK/now.png" "$WORK/roll.png"
cp "$WORK/roll.png" "$SHOTS_DIR/boss_win_roll.png"
screen_differs "$WORK/title.png" || fail_on_screen "the title menu came without the credit roll"
screen_differs "$WORK/page.png" || fail_on_screen "no credit roll after the page"
wait_until 30 area_differs "$WORK/roll.png" 640x480+0+0 200 || fail_on_screen "the credit roll does not move"

# Space on the roll: the title menu.
key_to "space" "$WORK/title.png" "Space on the credit roll did not lead to the title menu"
cp "$WORK/now.png" "$SHOTS_DIR/boss_win_title.png"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
grep -q "^Enemy data: 2.00,0.00,2.00 : 5 : 0$" "$GAME_DIR/out.txt" ||
  fail "the boss was not loaded with 5 health"
echo PASS
