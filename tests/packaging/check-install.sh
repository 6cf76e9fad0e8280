#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop finds there: the program,
# a valid launcher, the icons of the hicolor theme and valid AppStream data.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

id=de.kalvenor.Kalvenor
for file in bin/kalvenor \
            libexec/kalvenor/kalvenor-window \
            libexec/kalvenor/kalvenor-cli \
            libexec/kalvenor/libkalvenor-calendar.so \
            libexec/kalvenor/libkalvenor-archive.so \
            share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml \
            share/doc/kalvenor/copyright \
            share/icons/hicolor/scalable/apps/$id.svg \
            share/icons/hicolor/16x16/apps/$id.png \
            share/icons/hicolor/48x48/apps/$id.png \
            share/icons/hicolor/256x256/apps/$id.png \
            share/man/man1/kalvenor.1.gz \
            share/doc/kalvenor/changelog.gz \
            share/lintian/overrides/kalvenor \
            share/systemd/user/kalvenor-erinnerung.service \
            share/systemd/user/kalvenor-erinnerung.timer; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
[ -x "$prefix/bin/kalvenor" ] || { echo "bin/kalvenor is not executable"; exit 1; }
# Each module shows its entries, which the programs look up by name.
for entry in calendar:kalvenorMakeCalendarWriter archive:kalvenorMakeZipPacker \
             archive:kalvenorMakeZipUnpacker; do
  nm -D --defined-only "$prefix/libexec/kalvenor/libkalvenor-${entry%%:*}.so" | grep -qw "${entry#*:}" ||
    { echo "libkalvenor-${entry%%:*}.so lacks ${entry#*:}"; exit 1; }
done
# A prefix other than /usr keeps the user units where its user manager looks ($XDG_DATA_HOME for
# ~/.local, $XDG_DATA_DIRS for /usr/local), not in lib/systemd/user.
[ ! -e "$prefix/lib/systemd" ] || { echo "user units in lib/systemd under $prefix"; exit 1; }

# The installed command runs its options without a display and finds the window program; the
# command line finds the calendar module where it was installed.
home="$(mktemp -d)"
trap 'rm -rf "$prefix" "$home"' EXIT
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$prefix/bin/kalvenor" --version)" = "kalvenor $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ]
chmod 700 "$home"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$prefix/bin/kalvenor" --export-ics - |
  grep -q '^BEGIN:VCALENDAR' || { echo "the installed command line wrote no calendar"; exit 1; }
HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen KALVENOR_QUIT_AFTER_FIRST_FRAME=1 \
  timeout 60 "$prefix/bin/kalvenor" | grep -q '^peak-kB ' || { echo "the window did not start"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$id.metainfo.xml"
# A machine-readable copyright file (DEP-5) naming the licence of everything it ships.
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$prefix/share/doc/kalvenor/copyright"
grep -q '^License: GPL-3.0-or-later$' "$prefix/share/doc/kalvenor/copyright"
grep -q '^Name=Kalvenor$' "$prefix/share/applications/$id.desktop"
grep -q '^Categories=Office;$' "$prefix/share/applications/$id.desktop"
# The reminder units, verified by systemd itself against the installed program.
units="$(mktemp -d)"
trap 'rm -rf "$prefix" "$home" "$units"' EXIT
cp "$prefix"/share/systemd/user/kalvenor-erinnerung.* "$units/"
grep -qx "ExecStart=\"$prefix/bin/kalvenor\" --notify" "$units/kalvenor-erinnerung.service" ||
  { echo "the service does not start $prefix/bin/kalvenor"; exit 1; }
grep -q '^KillMode=process$' "$units/kalvenor-erinnerung.service"
grep -q '^Persistent=true$' "$units/kalvenor-erinnerung.timer"
grep -q '^WantedBy=timers.target$' "$units/kalvenor-erinnerung.timer"
# The user manager of a user whose data home is the prefix's share folder (an install under
# ~/.local) reads the units from there, so the reminder window enables them as they are.
XDG_DATA_HOME="$prefix/share" XDG_RUNTIME_DIR="$home" systemd-analyze --user unit-paths 2> /dev/null |
  grep -qx "$prefix/share/systemd/user" ||
  { echo "the user manager does not read $prefix/share/systemd/user"; exit 1; }
# Any complaint counts: systemd ignores a wrong setting with only a warning.
complaints="$(systemd-analyze verify "$units/kalvenor-erinnerung.service" \
              "$units/kalvenor-erinnerung.timer" 2>&1)" || true
[ -z "$complaints" ] || { echo "$complaints"; exit 1; }

# The manual page: German, valid for man, and it explains every option that --help lists.
manual="$prefix/share/man/man1/kalvenor.1.gz"
gzip -t "$manual"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 > /dev/null)"
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
page="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manual" 2> /dev/null)"
grep -q '^OPTIONEN' <<< "$page" || { echo "the manual page has no OPTIONEN"; exit 1; }
options="$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$prefix/bin/kalvenor" --help |
           grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+')"
[ -n "$options" ] || { echo "--help lists no options"; exit 1; }
for option in $options; do
  grep -qE -- "(^|[ ,])$option( |,|$)" <<< "$page" || { echo "the manual page lacks $option"; exit 1; }
done
echo "install layout ok"
