# A change of level in the real game (tests/level_change): every exit of the episode taken
# with the doors open leaves the next level as its map file has it, and nothing of the old
# level acts once another level is loaded, however it is loaded.
source "$E2E_LIB"

fresh_game_dir
start_xvfb

status=0
( cd "$GAME_DIR" && exec "$LEVEL_CHANGE" >out.txt 2>err.txt ) || status=$?
grep -E '^\[ +(OK|FAILED) +\]' "$GAME_DIR/out.txt" || true
[ "$status" = 0 ] || fail "the level-change tests failed (status $status): $(grep -E -B3 'Failure|^\[  FAILED' "$GAME_DIR/out.txt" | head -n 60)"
echo PASS
