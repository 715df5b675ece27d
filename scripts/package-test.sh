#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed game the way the menu
# entry does, as an ordinary user under Xvfb, and checks that its window appears and that
# options.dat lands in the player's data folder. Needs root. Whatever it installs and the user it
# makes are removed again when it ends, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: needs root to install the package; skipped"
  exit 0
fi

# The release preset installs under /usr, as the package does.
build="$PWD/build/release"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target brawlix brawlix-sim
rm -f "$build"/brawlix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brawlix_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends

user=brawlix-player
made_user=''
was_installed=''
dpkg-query -W -f='${Status}' brawlix 2>/dev/null | grep -q 'install ok installed' && was_installed=yes
cleanup() {
  # Only what this run added: a package or user that was there before stays.
  if [ -z "$was_installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brawlix >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get autoremove -y -qq >/dev/null 2>&1 || true
  fi
  if [ -n "$made_user" ]; then
    userdel --remove "$user" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

fail() {
  echo "package test: $*"
  exit 1
}
for f in /usr/bin/brawlix /usr/bin/brawlix-sim /usr/bin/brawlix-launcher; do
  test -x "$f" || fail "missing $f"
done
desktop=/usr/share/applications/brawlix.desktop
for line in 'Type=Application' 'Name=Brawlix' 'Categories=Game;ActionGame;'; do
  grep -qx "$line" "$desktop" || fail "$desktop lacks $line"
done
test -f /usr/share/icons/hicolor/scalable/apps/brawlix.svg || fail "no icon"

# Software centres: the AppStream metainfo is installed with the menu entry it launches, and
# both pass their validators.
metainfo=$(grep -l '<launchable type="desktop-id">brawlix.desktop</launchable>' \
  /usr/share/metainfo/*.metainfo.xml 2>/dev/null | head -1 || true)
[ -n "$metainfo" ] || fail "no AppStream metainfo for brawlix.desktop in /usr/share/metainfo"
appstreamcli validate --no-net "$metainfo" || fail "$metainfo does not validate"
desktop-file-validate "$desktop" || fail "$desktop does not validate"
test -f /usr/share/doc/brawlix/README.md || fail "no README in the documentation folder"

if ! id "$user" >/dev/null 2>&1; then
  useradd --create-home --shell /bin/sh "$user"
  made_user=yes
fi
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
      # A closing session sends SIGTERM: the game must stop on it.
      stopped=''
      for i in \$(seq 1 50); do
        if ! kill -0 \$game 2>/dev/null; then stopped=yes; break; fi
        sleep 0.1
      done
      [ -n \"\$stopped\" ] || { kill -9 \$game; echo 'the game ignored SIGTERM'; exit 1; }
      [ -n \"\$found\" ]"; then
  fail "the installed game's window did not appear"
fi

options="$home/.local/share/brawlix/options.dat"
if [ "$(stat -c %s "$options" 2>/dev/null)" != 100 ]; then
  fail "no 100-byte options.dat in $home/.local/share/brawlix"
fi
echo "package test: installed game started, window shown, options.dat written to the data folder"
