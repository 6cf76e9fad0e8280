#pragma once

#include <QIcon>
#include <QSize>
#include <QStyle>

class QPushButton;
class QRect;
class QToolButton;
class QWidget;

// The program's one kind of tool button: flat, with a picture and a hint, at a fixed place of
// its window. Buttons that must leave the focus in the field being edited take none.
enum class ButtonFocus { Takes, None };
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint,
                        const QIcon& icon, const QRect& where, int iconSize = 22,
                        ButtonFocus focus = ButtonFocus::Takes);

// A small button that shows a text instead of a picture.
QToolButton* textButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, const QRect& where,
                        ButtonFocus focus = ButtonFocus::Takes);

// A flat tool-bar button with a picture and a hint; the bar places it.
QToolButton* barButton(QWidget* bar, const QString& name, const QString& hint, const QIcon& icon,
                       QSize size);

// The desktop theme's icon of that name, or the style's own picture where the theme has none.
QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style);

// A named push button at a fixed place of its window.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& where);
