#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed game the way the menu
# entry does, as an ordinary user under Xvfb, and checks that its window appears and that
# options.dat lands in the player's data folder. Needs root (it installs and removes the package).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: needs root to install the package; skipped"
  exit 0
fi

build="$PWD/build/package"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBRAWLIX_BUILD_TESTS=OFF -DBRAWLIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target brawlix brawlix-sim
rm -f "$build"/brawlix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brawlix_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq brawlix >/dev/null || true' EXIT

for f in /usr/bin/brawlix /usr/bin/brawlix-sim /usr/bin/brawlix-launcher; do
  test -x "$f" || { echo "missing $f"; exit 1; }
done
desktop=/usr/share/applications/brawlix.desktop
grep -qx 'Type=Application' "$desktop"
grep -qx 'Name=Brawlix' "$desktop"
grep -qx 'Categories=Game;ActionGame;' "$desktop"
test -f /usr/share/icons/hicolor/scalable/apps/brawlix.svg
test -f /usr/share/doc/brawlix/README.md

user=brawlix-player
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.local/share/brawlix"
command=$(sed -n 's/^Exec=//p' "$desktop")

# From a folder the player cannot write to, as a menu might start it.
cd /
if ! runuser -u "$user" -- env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin \
    xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
      $command &
      game=\$!
      found=''
      for i in \$(seq 1 100); do
        if xdotool search --name '^Brawlix\$' >/dev/null 2>&1; then found=yes; break; fi
        sleep 0.1
      done
      sleep 2
      kill \$game 2>/dev/null
      wait \$game 2>/dev/null
      [ -n \"\$found\" ]"; then
  echo "package test: the installed game's window did not appear"
  exit 1
fi

options="$home/.local/share/brawlix/options.dat"
if [ "$(stat -c %s "$options" 2>/dev/null)" != 100 ]; then
  echo "package test: no 100-byte options.dat in $home/.local/share/brawlix"
  exit 1
fi
echo "package test: installed game started, window shown, options.dat written to the data folder"
