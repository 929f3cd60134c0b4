# The whole episode played in the real game by the test pilot (tests/pilot): from the intro
# and SINGLE PLAYER through the four levels and the arena, the Death Knight slain, the
# credit roll, and back to the title menu. The pilot gives the keys and the mouse through
# the game's input seam and reads the game's state; the game runs without a frame limit.
# Screenshots of every level's start, the boss fight, the roll and the title after it are
# kept; a run that fails leaves episode_fail.png and says where the pilot was.
source "$E2E_LIB"

fresh_game_dir
rm -rf "$GAME_DIR/stuff"
rm -f "$SHOTS_DIR"/episode_*.png
start_xvfb

status=0
( cd "$GAME_DIR" && exec "$PILOT" "$SHOTS_DIR" >out.txt 2>err.txt ) || status=$?
grep '^\[PILOT\]' "$GAME_DIR/out.txt" || true
[ "$status" = 0 ] || fail "the pilot did not get through the episode (status $status): $(grep '^FAIL' "$GAME_DIR/err.txt" || tail -n 5 "$GAME_DIR/err.txt")"

for n in 1 2 3 4 5; do
  grep -q "^\[PILOT\] level $n " "$GAME_DIR/out.txt" || fail "level $n was never played"
  [ -s "$SHOTS_DIR/episode_level${n}_start.png" ] || fail "no screenshot of the start of level $n"
done
for shot in boss_fight credits_roll title_after; do
  [ -s "$SHOTS_DIR/episode_$shot.png" ] || fail "no screenshot episode_$shot.png"
done
# The win released the bonus texts.
[ -s "$GAME_DIR/stuff/Design.txt" ] || fail "no bonus texts in ./stuff/ after the win"
echo PASS
