#!/usr/bin/env bash
# Renders the windows at 100 % and 200 % under a private X server and checks that every picture
# is twice as large at 200 %: nothing is laid out at a fixed pixel size that ignores scaling.
# The pictures stay in the build folder for a look.
set -euo pipefail
tool="$1"
out="$2"
rm -rf "$out"
for scale in 1 2; do
  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 2560x2048x24" "$tool" "$out/${scale}x" 2> /dev/null
done
size() { file "$1" | sed -E 's/.*PNG image data, ([0-9]+) x ([0-9]+).*/\1 \2/'; }
for picture in hauptfenster vertragsliste datensicherung; do
  read -r w1 h1 < <(size "$out/1x/$picture.png")
  read -r w2 h2 < <(size "$out/2x/$picture.png")
  if [ "$w2" -ne $((2 * w1)) ] || [ "$h2" -ne $((2 * h1)) ]; then
    echo "$picture: ${w1}x${h1} at 100 %, ${w2}x${h2} at 200 %"
    exit 1
  fi
done
echo "pictures in $out"
