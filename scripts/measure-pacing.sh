#!/usr/bin/env bash
# Measures what the game costs the machine on a real X server (Xvfb, SDL's dummy audio): the
# CPU of the game and of the X server, from /proc/<pid>/stat (utime + stime), and the pictures
# presented per second, while waiting for a fight, during a fight between two computer players,
# paused, and in the editor. Each span lasts SECONDS (default 10).
#
#   scripts/measure-pacing.sh [--seconds N] [-- game arguments, e.g. --flat-out]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=10
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--seconds N] [-- game arguments]" >&2; exit 2 ;;
  esac
done
game="$PWD/build/release/brawlix"
[ -x "$game" ] || { echo "build the release preset first ($game is missing)" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 2; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
gamepid=""
cleanup() {
  [ -n "$gamepid" ] && kill "$gamepid" 2>/dev/null && wait "$gamepid" 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# A fresh data folder: the default options, both players computer-played.
(cd "$work" && SDL_AUDIODRIVER=dummy BRAWLIX_PRESENT_PROBE=1 exec "$game" "$@" 2>"$work/stderr") &
gamepid=$!
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^Brawlix$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "${window:-}" ] || { echo "the game's window did not appear" >&2; exit 1; }
sleep 2
read -r wx wy < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
measure() {
  local name="$1" g0 x0 g1 x1 l0 l1
  g0=$(ticks "$gamepid"); x0=$(ticks "$xvfb"); l0=$(wc -l <"$work/stderr")
  sleep "$seconds"
  g1=$(ticks "$gamepid"); x1=$(ticks "$xvfb"); l1=$(wc -l <"$work/stderr")
  sed -n "$((l0 + 1)),${l1}p" "$work/stderr" | awk -v name="$name" -v s="$seconds" -v hz="$hz" \
    -v g="$((g1 - g0))" -v x="$((x1 - x0))" '
      / presents in the last second/ { n++; sum += $2; if ($2 > max) max = $2 }
      END {
        printf "%-8s game %5.1f %%  X server %5.1f %%  presents/s %5.1f (max %d)\n",
          name, 100 * g / hz / s, 100 * x / hz / s, n ? sum / n : 0, max
      }'
}
click() { xdotool mousemove "$((wx + $1))" "$((wy + $2))" click 1; sleep 0.5; }

echo "Xvfb $display, refresh as reported to the game; ${seconds} s per span; arguments: ${*:-none}"
measure waiting
click 40 9                      # "New fight!"
sleep 3                         # past the countdown
measure fight
xdotool key --window "$window" Pause
sleep 0.5
measure paused
xdotool key --window "$window" Pause
xdotool key --window "$window" ctrl+shift+e
sleep 0.3
click 371 9                     # "Mode"
click 386 55                    # "Editor"
sleep 0.5
xdotool mousemove "$((wx + 300))" "$((wy + 200))"
measure editor
