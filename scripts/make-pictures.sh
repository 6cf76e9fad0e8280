#!/usr/bin/env bash
# Draws the three pictures of the main window's left strip (240 × 1070, shown at 120 × 535).
# ImageMagick reads "\n" in a headline as a line break. Needs ImageMagick and the DejaVu fonts; the JPEG files are kept in app/pictures/.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/app/pictures"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
body=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

picture() { # file top-colour bottom-colour headline text
  convert -size 240x1070 "gradient:$2-$3" \
    -fill white -font "$font" -pointsize 28 -gravity north -annotate +0+90 "$4" \
    \( -size 200x -background none -fill white -font "$body" -pointsize 21 -gravity center caption:"$5" \) \
    -gravity center -geometry +0+120 -composite \
    -fill '#ffffffcc' -font "$font" -pointsize 22 -gravity south -annotate +0+60 "Kalvenor" \
    -quality 88 "$out/$1"
}

picture bild1.jpg '#2f6b8f' '#163447' 'Kündigungs-\ntermine\nim Blick' \
  "Kalvenor rechnet für jeden Vertrag aus, bis wann Sie kündigen müssen – eine Woche Puffer inklusive."
picture bild2.jpg '#7a4f8f' '#3a2447' 'Stille\nVerlänge-\nrung?' \
  "Viele Verträge verlängern sich automatisch. Wer den Termin kennt, entscheidet selbst."
picture bild3.jpg '#3f8f5a' '#1d4729' 'Strom\nund Gas\nvergleichen' \
  "Ein Anbieterwechsel zum Vertragsende spart oft Geld. Prüfen Sie Ihre Tarife rechtzeitig."

# The logo of the about window (195 × 65, transparent).
convert -size 195x65 xc:none \
  -fill '#4f004f' -draw "roundrectangle 6,8 54,58 8,8" \
  -fill white -draw "rectangle 12,22 48,52" \
  -fill '#4f004f' -draw "rectangle 12,14 48,20" \
  -stroke '#2f8f4f' -strokewidth 5 -fill none -draw "polyline 18,37 27,46 43,28" \
  -stroke none -fill '#4f004f' -font "$font" -pointsize 24 -annotate +64+42 'Kalvenor' \
  "$out/../../info/pictures/logo.png"
