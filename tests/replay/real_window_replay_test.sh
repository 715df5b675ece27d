#!/usr/bin/env bash
# The built game in a real X server (Xvfb), played with real X key presses, then stopped the way
# a closing session stops it (SIGTERM): the replay it wrote must reproduce in the simulator
# (status 0). Twice: player 1 from the keyboard against a computer player, and two computer
# players, whose fight must have ended and been recorded.
# Usage: real_window_replay_test.sh path/to/brawlix path/to/brawlix-sim [seconds per run]
set -euo pipefail

game=$(realpath "$1")
sim=$(realpath "$2")
seconds="${3:-50}"
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

run=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  # The game writes its replay as it stops: let it finish before its folder goes.
  [ -n "$game_pid" ] && { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; } || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
cd "$run"

exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"

# options.dat, little-endian: 19 key codes per player, two colours, two types, two skills.
u16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16)); }
options() {  # type1 skill1 type2 skill2
  for code in 37 39 40 38 65 83 32 68 70 1 1 1 1 1 1 1 1 1 1; do u16 $code; done
  for code in 79 80 219 221 75 76 77 186 222 1 1 1 1 1 1 1 1 1 1; do u16 $code; done
  u32 $((0x008000)); u32 $((0xFF0000))
  u32 "$1"; u32 "$3"
  u32 "$2"; u32 "$4"
}

# Plays one run in a fresh data folder and checks its replay; $1 names it, $2 plays it.
play() {
  local name="$1" keys="$2"
  mkdir "$name"
  (cd "$name" && options "${@:3}" >options.dat &&
    QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy exec "$game" >game.log 2>&1) &
  game_pid=$!
  local wid
  wid=$(xdotool search --sync --onlyvisible --name '^Brawlix$' | head -1)
  xdotool windowmove --sync "$wid" 0 0 || true
  sleep 1
  xdotool windowfocus --sync "$wid" || true
  xdotool mousemove --window "$wid" 30 10 click 1  # "New fight!"
  sleep 3
  local end=$((SECONDS + seconds)) i=0
  while [ "$SECONDS" -lt "$end" ]; do
    if [ "$keys" = yes ]; then
      # Walk up to the other fighter, punch and kick, now and then jump.
      case $((i % 6)) in
        0) xdotool keydown Right; sleep 0.25; xdotool keyup Right ;;
        1 | 3) xdotool keydown a; sleep 0.08; xdotool keyup a ;;
        2) xdotool keydown d; sleep 0.12; xdotool keyup d ;;
        4) xdotool keydown f; sleep 0.1; xdotool keyup f ;;
        5) xdotool keydown s; sleep 0.1; xdotool keyup s ;;
      esac
      sleep 0.0$((i % 7 + 2))
      i=$((i + 1))
    else
      sleep 1
    fi
  done
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 0 ] || { echo "$name: the game ended with status $status on SIGTERM"; cat "$name/game.log"; exit 1; }
  local replay
  replay=$(ls "$name"/replays/*.replay 2>/dev/null | head -1)
  [ -n "$replay" ] || { echo "$name: no replay was written"; exit 1; }
  local results downs
  results=$(grep -c '^# result ' "$replay" || true)
  downs=$(grep -cE '^[0-9]+ down ' "$replay" || true)
  echo "$name: $(grep -c '' "$replay") lines, $downs key presses, $results fights recorded"
  if ! "$sim" --replay "$replay" >"$name.out" 2>"$name.err"; then
    echo "$name: brawlix-sim --replay failed: $(cat "$name.err")"
    cp "$replay" "/tmp/brawlix-$name.replay"
    exit 1
  fi
  [ "$(grep -c '"fight":' "$name.out" || true)" = "$results" ] || { echo "$name: fight lines differ"; exit 1; }
  [ "$keys" != yes ] || [ "$downs" -gt 20 ] || { echo "$name: the key presses were not recorded"; exit 1; }
  [ "$keys" = yes ] || [ "$results" -ge 1 ] || { echo "$name: no fight ended"; exit 1; }
}

play keyboard yes 0 0 1 3
play computers no 1 0 1 0
echo "both runs replayed exactly"
