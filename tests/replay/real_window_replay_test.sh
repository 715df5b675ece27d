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
. "$(dirname "$0")/../support/real_window.sh"
require_tools Xvfb xdotool

enter_run_folder

start_xvfb

options() { options_bytes $((0x008000)) "$@"; }  # type1 skill1 type2 skill2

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
