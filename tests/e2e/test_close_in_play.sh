# Closing the window in play, again and again at other moments of the first level: each
# time the game ends at once with status 0 and writes its settings. CLOSES (default 20)
# sets how many times; the first ten close at ten different moments.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

closes=${CLOSES:-20}
fresh_game_dir
start_xvfb
for run in $(seq "$closes"); do
  rm -f "$GAME_DIR/config.dat"
  start_game
  to_title
  press_until Return screen_differs "$WORK/title.png" || fail "run $run: Return did not start a game"
  # From the first frames of the build fade on into play.
  sleep "0.$(( (run * 3) % 10 ))"
  close_window || fail "run $run: could not send a close request"
  wait_game_exit 5
  [ "$GAME_STATUS" = 0 ] || fail "run $run: the game exited with status $GAME_STATUS"
  [ -s "$GAME_DIR/config.dat" ] || fail "run $run: config.dat was not written"
done
echo "PASS: $closes closes in play"
