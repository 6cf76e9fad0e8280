#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kalvenor need.
# Does nothing when they are all present, so it is cheap to run before every build.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libzip-dev zlib1g-dev libx11-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth zip unzip
  desktop-file-utils appstream dpkg-dev file fonts-dejavu-core fonts-liberation2 xdotool
  libical-dev dbus-daemon dunst xdg-utils systemd
  libreoffice-calc-nogui libglib2.0-bin libqt6sql6-sqlite libsqlite3-dev locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the core tests run under (the CTest matrix skips one that is missing).
test_locales=(de_DE en_US en_GB fr_FR)
missing_locales=()
for l in "${test_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l}.utf8" || missing_locales+=("$l")
done
if ((${#missing_locales[@]})); then
  echo "Generating locales: ${missing_locales[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  for l in "${missing_locales[@]}"; do
    grep -qx "${l}.UTF-8 UTF-8" /etc/locale.gen ||
      echo "${l}.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
