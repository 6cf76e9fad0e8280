#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The windows' background: a vertical gradient from a light warm grey at the top to a darker
// grey at the bottom, drawn in 200 even bands.
namespace Gradient {
inline const QColor kTop{245, 241, 238};
inline const QColor kBottom{148, 148, 148};
constexpr int kSteps = 200;

void paintVertical(QPainter& painter, const QRect& area, const QColor& top = kTop,
                   const QColor& bottom = kBottom, int steps = kSteps);
} // namespace Gradient
