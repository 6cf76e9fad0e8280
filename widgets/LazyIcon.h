#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icon, as `style->standardIcon(which)` gives it, cheap to make and to draw.
// Qt's own style (Fusion, no icon theme) decodes every size of a standard icon when the icon is
// made, three pictures up to 128 × 128 for one tool button, after loading every image plugin to
// find the pictures' format; this icon decodes a picture only when it is first drawn, only the
// one of the size drawn, and as the PNG it is. It draws pixel for pixel what the
// style's icon draws. Where an icon theme has the icon, or in another style, it is the style's own
// icon (a theme's icon loads lazily already).
QIcon lazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which);
