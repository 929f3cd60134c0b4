# A game saved with the final boss dead, loaded from the title menu: the boss lies dead,
# the screen darkens and the credits follow, releasing the bonus texts into ./stuff/.
# The save file is written here byte by byte as the game writes it.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
rm -rf "$GAME_DIR/stuff"
# A hall in place of the first level, the boss 20 cells from the player: too far to stir.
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
F0=0 F2=0x40000000 F22=0x41b00000 F90=0x42b40000 FM2=0xc0000000
{
  printf 'SGM'
  le32 0                                              # level index
  for v in $F22 $F0 $FM2 $F90 $F0 $F0 $F0 $F0 $F0; do le32 "$v"; done  # place and view
  le32 20; le32 0; le32 $F0; le32 1; le32 1           # damage, g_sid, bob, weapons
  printf '\x00'                                       # no weapon change
  for v in 0 0 0 $F0 $F0 0 100 1 0 0 1 0 0 2 0 0 0 1 100 0 0 0 0 $F0 $F0 $F0 $F0; do le32 "$v"; done
  le32 0; le32 0; le32 0                              # no items, doors, pickups
  le32 1                                              # one enemy: the boss, dead
  le32 $F2; le32 $F0; le32 $F2; le32 0; le32 0
} >"$GAME_DIR/save.dat"
[ "$(stat -c %s "$GAME_DIR/save.dat")" = 208 ] || fail "the save file is not 188 + 20 bytes"

start_xvfb
start_game
to_title
# LOAD GAME is the second row of the title menu.
key_to_row Down 100 84
press_until Return test -e "$GAME_DIR/stuff/Design.txt" || fail_on_screen "no win after the load"
wait_screen_still
cp "$WORK/now.png" "$SHOTS_DIR/boss_win_credits.png"

close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "game exited with status $GAME_STATUS"
grep -q "^Enemy data: 2.00,0.00,2.00 : -901 : 0$" "$GAME_DIR/out.txt" ||
  fail "the boss was not loaded dead"
echo PASS
