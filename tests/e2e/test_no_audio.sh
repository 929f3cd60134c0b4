#!/usr/bin/env bash
# Without any audio device (OpenAL is given a back end that does not exist) the game
# still runs: intro, title menu with its menu sounds, a level with its music trigger,
# and an orderly exit. It stays quiet (no flood of messages) and no thread of it spins.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"
export ALSOFT_DRIVERS=bogus

TICKS_PER_SECOND=$(getconf CLK_TCK)
WATCH_SECONDS=3

# "tid name ticks" for every thread of the game (user plus system time, fields 14 and 15).
thread_ticks() {
  local t
  for t in /proc/"$GAME_PID"/task/*; do
    awk -v tid="${t##*/}" -v name="$(cat "$t/comm" 2>/dev/null)" \
      '{ sub(/.*\) /, ""); print tid, name, $12 + $13 }' "$t/stat" 2>/dev/null || true
  done
}

# Watches the game for WATCH_SECONDS. The main thread draws the frames and the GL
# driver's workers ("llvmpipe-N") render them; every other thread (the sound library's,
# the music stream's) must stay near idle: one spinning on failing sound calls would use
# a whole core. With a second argument the whole game must also stay under one core.
check_cpu() {
  local what=$1 whole_limit=${2:-} before after main render other total
  before=$(thread_ticks)
  sleep "$WATCH_SECONDS"
  after=$(thread_ticks)
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during $what"
  read -r main render other total < <(awk -v pid="$GAME_PID" '
      NR == FNR { start[$1] = $3; next }
      {
        d = $3 - start[$1]; total += d
        if ($1 == pid) main = d
        else if ($2 ~ /^llvmpipe/) render += d
        else if (d > other) other = d
      }
      END { print main + 0, render + 0, other + 0, total + 0 }' <(echo "$before") <(echo "$after"))
  echo "$what, ticks in ${WATCH_SECONDS}s at $TICKS_PER_SECOND a second: main thread $main," \
       "render workers $render, busiest other thread $other, whole game $total"
  [ "$other" -le $((TICKS_PER_SECOND * WATCH_SECONDS * 3 / 10)) ] \
    || fail "$what: a thread besides the main thread and the renderer used $other ticks"
  [ -z "$whole_limit" ] || [ "$total" -le $((TICKS_PER_SECOND * WATCH_SECONDS)) ] \
    || fail "$what: the whole game used $total ticks, more than one core"
}

# Standard output and standard error stay small: start-up lines only, no flood. (Standard
# output goes to a file, so it may reach it in blocks; a flood fills many.)
check_output_small() {
  local out err
  out=$(stat -c %s "$GAME_DIR/out.txt")
  err=$(stat -c %s "$GAME_DIR/err.txt")
  echo "$1: standard output $out bytes, standard error $err bytes"
  [ "$out" -le 4096 ] || fail "$1: $out bytes on standard output"
  [ "$err" -le 1024 ] || fail "$1: $err bytes on standard error"
}

fresh_game_dir
grep -q '^Music$' "$GAME_DIR/config.dat" && grep -q '^Sound$' "$GAME_DIR/config.dat" \
  || fail "music and sound are not switched on in the settings"
start_xvfb
start_game
wait_intro
grab intro
cp "$WORK/intro.png" "$WORK/intro_ref.png"
check_cpu "intro"

key_leaves space "$WORK/intro_ref.png"
cp "$WORK/now.png" "$WORK/title.png"
# Every cursor move asks for menu sound 10.
key_to_row Down 100 84
key_to_row Down 120 101
key_to_row Up 100 84
key_to_row Up 80 50
check_cpu "title menu" whole
check_output_small "title menu"

# SINGLE PLAYER (menu sound 11): level 1 is built and its music trigger asks for music 1.
key_leaves Return "$WORK/title.png"
check_cpu "in play"
check_output_small "in play"
shot no_audio_play

close_window || fail "could not send a close request"
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after a close request"
check_output_small "after exit"
grep -q '^Player Start: ' "$GAME_DIR/out.txt" || fail "the level was not built"
echo "PASS: no audio device, quiet and idle"
