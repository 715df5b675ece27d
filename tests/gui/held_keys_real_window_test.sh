#!/usr/bin/env bash
# The built game in a real X server (Xvfb), driven by real X key and mouse events: player 1
# holds Left, "Options" opens, Left is let go while the dialog has the keyboard, Cancel closes
# the dialog: player 1 must stand still afterwards instead of walking on to the wall. The
# dialog's window title must be exactly "Options".
# Usage: held_keys_real_window_test.sh path/to/brawlix
set -euo pipefail

game=$(realpath "$1")
for tool in Xvfb xdotool import convert; do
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

# options.dat, little-endian: 19 key codes per player, two colours, two types, two skills.
u16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16)); }
{
  for code in 37 39 40 38 65 83 32 68 70 1 1 1 1 1 1 1 1 1 1; do u16 $code; done
  for code in 79 80 219 221 75 76 77 186 222 1 1 1 1 1 1 1 1 1 1; do u16 $code; done
  u32 $((0xFF00FF))  # player 1 magenta
  u32 $((0xFF0000))  # player 2 blue
  u32 0; u32 0       # both human
  u32 0; u32 0
} > options.dat

exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"

QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$game" >game.log 2>&1 &
game_pid=$!
wid=$(xdotool search --sync --onlyvisible --name '^Brawlix$' | head -1)
xdotool windowmove --sync "$wid" 0 0 || true
sleep 1
xdotool windowfocus --sync "$wid" || true

# The left edge of player 1's magenta figure, below the health bars.
figure_left() {
  import -window root shot.png
  convert shot.png -crop 1024x400+0+100 +repage -fuzz 8% -fill black +opaque '#FF00FF' \
    -format '%@\n' info: | sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+.*/\1/'
}

# "New fight!" is the first command of the menu bar, "Options" the second.
xdotool mousemove --window "$wid" 30 10 click 1
sleep 3.5
left0=$(figure_left)
xdotool keydown Left
sleep 1
xdotool mousemove --window "$wid" 110 10 click 1
dialog=$(xdotool search --sync --onlyvisible --name '^Options$' | head -1)
[ -n "$dialog" ] || { echo "no window titled exactly \"Options\""; exit 1; }
xdotool keyup Left
sleep 0.3
# "Cancel" is at 88, 252 (75 x 25) in the dialog.
xdotool mousemove --window "$dialog" 125 264 click 1
sleep 0.5
left1=$(figure_left)
sleep 1.5
left2=$(figure_left)
echo "player 1's left edge: $left0 before, $left1 after Cancel, $left2 1.5 s later"
[ "$left1" -lt $((left0 - 5)) ] || { echo "Left did not move player 1 before Options"; exit 1; }
if [ "$left2" -lt $((left1 - 3)) ]; then
  echo "player 1 walked on after its key was let go in the Options dialog"
  cp shot.png /tmp/brawlix-held-keys-after.png
  exit 1
fi
echo "player 1 stopped"
