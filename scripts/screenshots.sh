#!/usr/bin/env bash
# Renders the README's pictures of the main window, the contract list and the backup window
# under a private X server. Usage: scripts/screenshots.sh [folder] [scale factor]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/docs/screenshots}"
scale="${2:-1}"
bash "$root/scripts/build.sh" --target kalvenor_screenshots > /dev/null
QT_SCALE_FACTOR="$scale" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 2560x2048x24" "$root/build/tools/kalvenor_screenshots" "$out" 2> /dev/null
echo "pictures in $out"
