#!/usr/bin/env bash
# Builds the Debian package with CPack, installs it with apt-get as a user would, checks the
# installed program, launcher and icon, and removes it again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" --target kalvenor kalvenor-window kalvenor-cli
cd "$root/build"
rm -f kalvenor_*.deb
cpack -G DEB > /dev/null
deb="$(ls kalvenor_*.deb)"
echo "built $deb"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" > /dev/null
for file in /usr/bin/kalvenor /usr/libexec/kalvenor/kalvenor-window \
            /usr/libexec/kalvenor/kalvenor-cli \
            /usr/lib/systemd/user/kalvenor-erinnerung.service \
            /usr/lib/systemd/user/kalvenor-erinnerung.timer \
            /usr/share/applications/de.kalvenor.Kalvenor.desktop \
            /usr/share/icons/hicolor/scalable/apps/de.kalvenor.Kalvenor.svg \
            /usr/share/metainfo/de.kalvenor.Kalvenor.metainfo.xml \
            /usr/share/doc/kalvenor/copyright; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
dpkg -s kalvenor | grep -q '^Status: install ok installed'
# Where lintian is installed, it reads the copyright file as Debian's own tools do.
if command -v lintian > /dev/null; then
  complaints="$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -i 'copyright' || true)"
  [ -z "$complaints" ] || { echo "$complaints"; exit 1; }
fi
"${sudo_cmd[@]}" apt-get remove -y -qq kalvenor > /dev/null
for file in /usr/bin/kalvenor /usr/libexec/kalvenor/kalvenor-window /usr/libexec/kalvenor/kalvenor-cli; do
  [ ! -e "$file" ] || { echo "still there after removal: $file"; exit 1; }
done
echo "package installs and removes cleanly"
