#pragma once

#include <QIcon>
#include <QSize>
#include <QStyle>

class QPushButton;
class QRect;
class QToolButton;
class QWidget;

// A flat tool-bar button with a picture and a hint.
QToolButton* barButton(QWidget* bar, const QString& name, const QString& hint, const QIcon& icon,
                       QSize size);

// The desktop theme's icon of that name, or the style's own picture where the theme has none.
QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style);

// A named push button at a fixed place of its window.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& where);
