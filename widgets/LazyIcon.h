#pragma once

#include <QIcon>
#include <QStyle>

// A style's standard icon that is decoded when it is first painted, not when the button that
// shows it is made: the style decodes every size of its icons at once, which would otherwise
// stand before the first frame.
QIcon lazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which);
