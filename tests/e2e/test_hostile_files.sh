#!/usr/bin/env bash
# Hostile files in the game's folder: an asset list naming a folder, a pipe and a device as
# sounds, a sound whose name is longer than the system takes and one that is a link to
# itself, a picture that declares 16384 by 16384 pixels, the 20-byte WAV that divided by
# zero in the sound library and the 71-byte PNG that made the image library loop for ever
# starts all the same, within bounded memory, with a report of each refusal; pipes that
# nobody reads where the game writes its logs and settings are left alone with a report,
# and the game starts and ends as ever; a settings file of a gigabyte without disk blocks
# is refused with the reason and the game starts on the defaults; a missing first level,
# an asset list that names no map, one of a gigabyte, and ones that would decode more
# pictures and sounds than the registry holds end the game with their report and status 1,
# not an abort, and leave the settings file as it was, also when the report's log is a pipe.
source "$E2E_LIB"
source "$(dirname "${BASH_SOURCE[0]}")/screen_watch.sh"

fresh_game_dir
mkdir "$GAME_DIR/folder"
mkfifo "$GAME_DIR/pipe.wav"
# A PNG signature and a header chunk for 16384 x 16384 RGBA pixels, then the end chunk.
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\0\0\0\0\0\0\0\0IEND\0\0\0\0' \
  >"$GAME_DIR/huge.png"
corpus="$(dirname "$E2E_LIB")/../fuzz/corpus"
cp "$corpus/sound/data_before_format.wav" "$GAME_DIR/killer.wav"
cp "$corpus/picture/endless_code_in_cut_data" "$GAME_DIR/endless.png"
long_name=$(printf 's%.0s' $(seq 300))
rm "$GAME_DIR/sfx/swing.wav"
ln -s swing.wav "$GAME_DIR/sfx/swing.wav"
cat >>"$GAME_DIR/medres.txt" <<LIST
sound .
sound folder
sound pipe.wav
sound /dev/zero
texture HUGE_PICTURE ./huge.png
sound killer.wav
texture ENDLESS_PICTURE ./endless.png
sound $long_name
LIST

start_xvfb
start_game
wait_until 60 grep -q '^\[SYSTEM\] Game started\.$' "$GAME_DIR/out.txt" || fail "start-up did not finish"
for name in . folder pipe.wav /dev/zero; do
  grep -qF "Failed to load sound file \"$name\". Reason: it is not a regular file" "$GAME_DIR/err.txt" ||
    fail "no report for the sound '$name'"
done
grep -qF 'Failed to load image "./huge.png". Reason: 16384 x 16384 pixels' "$GAME_DIR/err.txt" ||
  fail "no report for the huge picture"
grep -qF 'Failed to load sound file "killer.wav". Reason: it cannot be decoded' "$GAME_DIR/err.txt" ||
  fail "no report for the WAV"
grep -qF 'Failed to load image "./endless.png". Reason: Not enough image data' "$GAME_DIR/err.txt" ||
  fail "no report for the endless picture"
grep -qF "Failed to load sound file \"$long_name\". Reason: it cannot be opened: File name too long" \
  "$GAME_DIR/err.txt" || fail "no report for the sound of a name too long"
grep -qF 'Failed to load sound file "./sfx/swing.wav". Reason: it cannot be opened: Too many levels of symbolic links' \
  "$GAME_DIR/err.txt" || fail "no report for the sound that is a link to itself"
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAME_PID/status")
echo "peak memory: $((peak / 1024)) MiB"
[ "$peak" -lt $((1024 * 1024)) ] || fail "the game took $((peak / 1024)) MiB"
wait_intro
shot hostile_files_intro
close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after close"

# Pipes that nobody reads in place of the logs and the settings: a write would block for
# ever, at start-up or after the window has closed.
fresh_game_dir
for name in game.log log.txt config.dat; do rm -f "$GAME_DIR/$name"; mkfifo "$GAME_DIR/$name"; done
start_game
wait_until 60 grep -q '^\[SYSTEM\] Game started\.$' "$GAME_DIR/out.txt" || fail "start-up did not finish"
for name in game.log log.txt; do
  grep -qxF "[WARNING] Not writing $name: it is not a regular file" "$GAME_DIR/out.txt" ||
    fail "no report for the pipe $name"
done
wait_intro
close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after close"
grep -A2 -xF '[ERROR] Config not saved!' "$GAME_DIR/out.txt" |
  grep -qxF '        Reason: it is not a regular file' || fail "no report for the pipe config.dat"
for name in game.log log.txt config.dat; do
  [ -p "$GAME_DIR/$name" ] || fail "$name is a pipe no more"
done

# A settings file of a gigabyte that takes no disk blocks: refused with the reason before
# any of it is read, the game starts on the built-in settings, and the orderly exit writes
# them in its place.
fresh_game_dir
truncate -s 1G "$GAME_DIR/config.dat"
start_game
wait_until 60 grep -q '^\[SYSTEM\] Game started\.$' "$GAME_DIR/out.txt" || fail "start-up did not finish"
grep -A1 -xF '[WARNING] No config.dat. Generating default settings...' "$GAME_DIR/out.txt" |
  grep -qxF '          Reason: it holds 1073741824 bytes, more than 1048576' ||
  fail "no reason given for the huge config.dat"
grep -qF '[WARNING] config.dat names no asset pack (AssetPack)' "$GAME_DIR/out.txt" ||
  fail "no word on the missing pack name"
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAME_PID/status")
echo "peak memory with a 1 GiB config.dat: $((peak / 1024)) MiB"
[ "$peak" -lt $((1024 * 1024)) ] || fail "the game took $((peak / 1024)) MiB"
wait_intro
close_window
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after close"
[ "$(stat -c %s "$GAME_DIR/config.dat")" -lt 1000 ] || fail "config.dat was not written anew"
grep -qxF 'AssetList ./medres.txt' "$GAME_DIR/config.dat" || fail "config.dat holds no defaults"

# Asset lists that cannot serve: one of a gigabyte that takes no disk blocks, one that
# names no map, one that names a picture of 4096 by 4096 pixels twenty times, and one of two
# thousand sound lines. The line that would take the pictures and sounds past what the
# registry may decode, or the sounds past what the mixer holds, is refused before its file
# is decoded, with no word from the audio library.
for list in huge nomap pictures sounds; do
  fresh_game_dir
  first_added=$(($(wc -l <"$GAME_DIR/medres.txt") + 1))
  case $list in
    huge)
      truncate -s 1G "$GAME_DIR/medres.txt"
      report="Message: [FATAL]Couldn't open asset-file './medres.txt' (it holds 1073741824 bytes, more than 1048576)!"
      ;;
    nomap)
      sed -i '/^map /d' "$GAME_DIR/medres.txt"
      report="Message: [FATAL] The asset list './medres.txt' names no map!"
      ;;
    pictures)
      convert -size 4096x4096 xc:'#336699' PNG32:"$GAME_DIR/big.png"
      for i in $(seq 20); do echo "texture BIG$i ./big.png"; done >>"$GAME_DIR/medres.txt"
      report="Message: [FATAL] The asset list './medres.txt', line $((first_added + 1)) (texture BIG2 ./big.png): 4096 x 4096 pixels take 67108864 bytes decoded, and "
      ;;
    sounds)
      shipped=$(grep -c '^sound ' "$GAME_DIR/medres.txt")
      for i in $(seq 2000); do echo "sound ./sfx/bell.wav"; done >>"$GAME_DIR/medres.txt"
      report="Message: [FATAL] The asset list './medres.txt', line $((first_added + 255 - shipped)) (sound ./sfx/bell.wav): it would be sound 256, and the mixer holds at most 255"
      ;;
  esac
  echo '# written by the test' >>"$GAME_DIR/config.dat"
  ( cd "$GAME_DIR" && exec /usr/bin/time -f %M -o peak.txt "$GAME" >out.txt 2>err.txt ) &
  GAME_PID=$!
  wait_game_exit 60
  [ "$GAME_STATUS" = 1 ] || fail "exit status $GAME_STATUS for the asset list $list"
  grep -q "terminate called" "$GAME_DIR/err.txt" && fail "the game aborted"
  grep -q "OpenAL" "$GAME_DIR/err.txt" && fail "the audio library complained"
  grep -qF "$report" "$GAME_DIR/err.txt" || fail "no report for the asset list $list"
  grep -q '^# written by the test$' "$GAME_DIR/config.dat" || fail "config.dat was rewritten"
  peak=$(tail -n 1 "$GAME_DIR/peak.txt")
  echo "peak memory with the asset list $list: $((peak / 1024)) MiB"
  [ "$peak" -lt $((1024 * 1024)) ] || fail "the game took $((peak / 1024)) MiB"
done

# The first level's map file is missing.
fresh_game_dir
first=$(awk '$1 == "map" { print $2; exit }' "$GAME_DIR/medres.txt")
rm "$GAME_DIR/$first"
echo '# written by the test' >>"$GAME_DIR/config.dat"
start_game
wait_game_exit 60
[ "$GAME_STATUS" = 1 ] || fail "exit status $GAME_STATUS for a missing level"
grep -q "terminate called" "$GAME_DIR/err.txt" && fail "the game aborted"
missing="Message: Unable to load '$first' (it cannot be opened: No such file or directory)..."
grep -qxF "$missing" "$GAME_DIR/err.txt" || fail "no report on standard error"
grep -qxF "$missing" "$GAME_DIR/Exception.log" || fail "no report in Exception.log"
grep -q '^# written by the test$' "$GAME_DIR/config.dat" || fail "config.dat was rewritten"

# The same with a pipe that nobody reads for the report's log.
rm "$GAME_DIR/Exception.log"
mkfifo "$GAME_DIR/Exception.log"
start_game
wait_game_exit 60
[ "$GAME_STATUS" = 1 ] || fail "exit status $GAME_STATUS for a missing level, Exception.log a pipe"
grep -qxF "$missing" "$GAME_DIR/err.txt" || fail "no report on standard error"
grep -qxF "[WARNING] Not writing Exception.log: it is not a regular file" "$GAME_DIR/err.txt" ||
  fail "no word on the pipe Exception.log"
echo PASS
