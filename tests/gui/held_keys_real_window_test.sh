#!/usr/bin/env bash
# The built game in a real X server (Xvfb), driven by real X key and mouse events: player 1
# holds Left, "Options" opens, Left is let go while the dialog has the keyboard, Cancel closes
# the dialog: player 1 must stand still afterwards instead of walking on to the wall. The
# dialog's window title must be exactly "Options".
# Usage: held_keys_real_window_test.sh path/to/brawlix
set -euo pipefail

game=$(realpath "$1")
. "$(dirname "$0")/../support/real_window.sh"
require_tools Xvfb xdotool import convert

enter_run_folder

# Player 1 magenta, both human.
options_bytes $((0xFF00FF)) 0 0 0 0 > options.dat

start_xvfb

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
