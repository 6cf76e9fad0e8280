#!/usr/bin/env bash
# Builds the Debian package with CPack, checks it with lintian (any error or warning that the
# package's overrides do not list fails), installs it with apt-get as a user would, checks the
# installed program, launcher, icon, manual page and reminder units, and removes it again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" --target kalvenor kalvenor-window kalvenor-cli kalvenor_modules \
  kalvenor_package_docs
cd "$root/build"
rm -f kalvenor_*.deb
cpack -G DEB > /dev/null
deb="$(ls kalvenor_*.deb)"
echo "built $deb"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! command -v lintian > /dev/null; then
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends lintian > /dev/null
fi
# Overridden tags are not reported; what is left must be neither an error nor a warning.
report="$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)"
[ -z "$report" ] || echo "$report"
if grep -qE '^[EW]: ' <<< "$report"; then
  echo "lintian: errors or warnings the package's overrides do not list"
  exit 1
fi

# One version: the program's four numbers are the package's and the changelog's newest entry's.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version is not $version"; exit 1; }
[ "$(head -n 1 "$root/packaging/changelog" | sed -n 's/^kalvenor (\([^)]*\)).*/\1/p')" = "$version" ] ||
  { echo "packaging/changelog does not start with version $version"; exit 1; }
# Qt SQL loads the SQLite driver by name: nothing would find it missing but the history.
dpkg-deb -f "$deb" Depends | grep -qE '(^|, )libqt6sql6-sqlite(,| |$)' ||
  { echo "Depends lacks libqt6sql6-sqlite"; exit 1; }

"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" > /dev/null
for file in /usr/bin/kalvenor /usr/libexec/kalvenor/kalvenor-window \
            /usr/libexec/kalvenor/kalvenor-cli \
            /usr/libexec/kalvenor/libkalvenor-calendar.so \
            /usr/libexec/kalvenor/libkalvenor-archive.so \
            /usr/share/man/man1/kalvenor.1.gz \
            /usr/share/doc/kalvenor/changelog.gz \
            /usr/lib/systemd/user/kalvenor-erinnerung.service \
            /usr/lib/systemd/user/kalvenor-erinnerung.timer \
            /usr/share/applications/de.kalvenor.Kalvenor.desktop \
            /usr/share/icons/hicolor/scalable/apps/de.kalvenor.Kalvenor.svg \
            /usr/share/metainfo/de.kalvenor.Kalvenor.metainfo.xml \
            /usr/share/doc/kalvenor/copyright; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
dpkg -s kalvenor | grep -q '^Status: install ok installed'
# The installed service starts the installed command by its absolute path.
grep -qx 'ExecStart="/usr/bin/kalvenor" --notify' /usr/lib/systemd/user/kalvenor-erinnerung.service ||
  { echo "the installed service does not start /usr/bin/kalvenor"; exit 1; }
# The installed command line finds its calendar module.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" /usr/bin/kalvenor --export-ics - | grep -q '^BEGIN:VCALENDAR' ||
  { echo "the installed command line wrote no calendar"; exit 1; }
"${sudo_cmd[@]}" apt-get remove -y -qq kalvenor > /dev/null
for file in /usr/bin/kalvenor /usr/libexec/kalvenor/kalvenor-window /usr/libexec/kalvenor/kalvenor-cli \
            /usr/libexec/kalvenor/libkalvenor-calendar.so /usr/libexec/kalvenor/libkalvenor-archive.so; do
  [ ! -e "$file" ] || { echo "still there after removal: $file"; exit 1; }
done
echo "package installs and removes cleanly"
