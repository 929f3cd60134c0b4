# The episode played in the real game by the test pilot (tests/pilot): from the intro and
# SINGLE PLAYER through the first levels, as far as the pilot is sure to get. The pilot
# gives the keys and the mouse through the game's input seam and reads the game's state;
# the game runs without a frame limit. Screenshots of every level's start are kept; a run
# that fails leaves episode_fail.png and says where the pilot was.
source "$E2E_LIB"

LEVELS=2  # levels played through; the start of the next one ends the run

fresh_game_dir
rm -f "$SHOTS_DIR"/episode_*.png
start_xvfb

status=0
( cd "$GAME_DIR" && exec "$PILOT" "$SHOTS_DIR" "$LEVELS" >out.txt 2>err.txt ) || status=$?
grep '^\[PILOT\]' "$GAME_DIR/out.txt" || true
[ "$status" = 0 ] || fail "the pilot did not get through the levels (status $status): $(grep '^FAIL' "$GAME_DIR/err.txt" || tail -n 5 "$GAME_DIR/err.txt")"

for n in $(seq 1 $((LEVELS + 1))); do
  grep -q "^\[PILOT\] level $n " "$GAME_DIR/out.txt" || fail "level $n was never reached"
  [ -s "$SHOTS_DIR/episode_level${n}_start.png" ] || fail "no screenshot of the start of level $n"
done
echo PASS
