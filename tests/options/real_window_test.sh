#!/usr/bin/env bash
# The built game in a real X server (Xvfb), driven by real X key and mouse events: with an
# options.dat that makes both players human and colours player 1 magenta, "New fight!" and
# player 1's "Move left" key must move player 1's figure to the left on the screen.
# Usage: real_window_test.sh path/to/brawlix
set -euo pipefail

game=$(realpath "$1")
. "$(dirname "$0")/../support/real_window.sh"
require_tools Xvfb xdotool import convert

enter_run_folder

# Player 1 magenta, both human.
options_bytes $((0xFF00FF)) 0 0 0 0 > options.dat
[ "$(stat -c %s options.dat)" = 100 ] || { echo "options.dat is not 100 bytes"; exit 1; }
cp options.dat options.dat.orig

# A free display, told by the server itself.
start_xvfb

QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$game" >game.log 2>&1 &
game_pid=$!
wid=$(xdotool search --sync --onlyvisible --name '^Brawlix$' | head -1)
xdotool windowmove --sync "$wid" 0 0 || true
sleep 1
xdotool windowfocus --sync "$wid" || true

# The left and right edges of player 1's magenta figure, below the health bars.
figure_edges() {
  import -window root shot.png
  convert shot.png -crop 1024x400+0+100 +repage -fuzz 8% -fill black +opaque '#FF00FF' \
    -format '%@\n' info: | sed -E 's/^([0-9]+)x[0-9]+\+([0-9]+)\+.*/\2 \1/'
}

# "New fight!" is the first command of the menu bar.
xdotool mousemove --window "$wid" 30 10 click 1
sleep 3.5  # "Ready", "GO!!!", then the fight
read -r left0 width0 < <(figure_edges)
echo "before: left $left0 width $width0"
[ "$width0" -gt 5 ] || { echo "player 1's figure is not on the screen"; cp shot.png /tmp/brawlix-real-window-before.png; exit 1; }

xdotool keydown Left
sleep 1.5
xdotool keyup Left
sleep 0.5
read -r left1 width1 < <(figure_edges)
echo "after: left $left1 width $width1"
if [ "$left1" -ge $((left0 - 10)) ]; then
  echo "player 1 did not move left"
  cp shot.png /tmp/brawlix-real-window-after.png
  exit 1
fi
cmp -s options.dat options.dat.orig || { echo "options.dat changed without Apply"; exit 1; }
echo "player 1 moved $((left0 - left1)) pixels to the left"
