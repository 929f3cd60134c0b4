# Closing the window in play, again and again at other moments of the first level: each
# time the close ends the game. The frame under way when the request comes is the last one
# presented, config.dat is written and the status is 0. CLOSES (default 20) sets how many
# times; the first ten close at ten different moments. How long the game then takes to
# write config.dat is printed for each close and over all of them: a figure, not a check.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

closes=${CLOSES:-20}
FRAME_CLOCK="$WORK/frames.txt"
fresh_game_dir
start_xvfb
: >"$WORK/written.txt"
for run in $(seq "$closes"); do
  rm -f "$GAME_DIR/config.dat"
  start_game
  to_title
  press_until Return screen_differs "$WORK/title.png" || fail "run $run: Return did not start a game"
  # From the first frames of the build fade on into play.
  sleep "0.$(( (run * 3) % 10 ))"
  close_window || fail "run $run: could not send a close request"
  requested=$EPOCHREALTIME
  wait_game_exit 30
  [ "$GAME_STATUS" = 0 ] || fail "run $run: the game exited with status $GAME_STATUS"
  [ -s "$GAME_DIR/config.dat" ] || fail "run $run: config.dat was not written"
  # The frame under way when the request came may still be presented, but no other.
  [ -s "$FRAME_CLOCK" ] || fail "run $run: the frame clock saw no frame"
  after=$(awk -v t="$CLOSE_SENT" '$1 > t' "$FRAME_CLOCK" | wc -l)
  [ "$after" -le 1 ] || fail "run $run: $after frames were presented after the close request"
  awk -v r="$requested" -v w="$(stat -c %.6Y "$GAME_DIR/config.dat")" \
    'BEGIN { printf "%.0f\n", (w - r) * 1000 }' | tee -a "$WORK/written.txt" |
    sed "s/.*/run $run: config.dat written & ms after the close request/"
done
sort -n "$WORK/written.txt" | awk '{ v[NR] = $1 } END {
  printf "close request to config.dat written: median %d ms, most %d ms over %d closes\n",
         v[int((NR + 1) / 2)], v[NR], NR }'
echo "PASS: $closes closes in play"
