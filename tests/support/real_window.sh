# Sourced by the tests that run the built game in a real X server (Xvfb): the tools they need, a
# private folder removed at the end, the X server, and an options.dat written byte by byte.

# Skips the test (status 77) when one of the named tools is missing.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

run=""
xvfb_pid=""
game_pid=""
cleanup() {
  # The game writes its replay as it stops: let it finish before its folder goes.
  [ -n "$game_pid" ] && { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; } || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$run" ] && rm -rf "$run"
}

# A fresh folder to run in, removed (with the game and the X server stopped) when the test ends.
enter_run_folder() {
  run=$(mktemp -d)
  trap cleanup EXIT
  cd "$run"
}

# Starts Xvfb on a free display and points DISPLAY at it.
start_xvfb() {
  exec 3<> >(:)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  local display
  read -r -t 10 display <&3 || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$display"
}

# options.dat on standard output, little-endian: the default keys (19 codes per player), two
# colours, two player types, two skills.
u16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16)); }
options_bytes() {  # colour1 type1 skill1 type2 skill2
  for code in 37 39 40 38 65 83 32 68 70 1 1 1 1 1 1 1 1 1 1; do u16 $code; done
  for code in 79 80 219 221 75 76 77 186 222 1 1 1 1 1 1 1 1 1 1; do u16 $code; done
  u32 "$1"; u32 $((0xFF0000))
  u32 "$2"; u32 "$4"
  u32 "$3"; u32 "$5"
}
