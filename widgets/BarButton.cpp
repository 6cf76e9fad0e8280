#include "widgets/BarButton.h"

#include <QPushButton>
#include <QToolButton>

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint,
                        const QIcon& icon, const QRect& where, int iconSize, ButtonFocus focus) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    if (focus == ButtonFocus::None)
        button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(where);
    return button;
}

QToolButton* textButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, const QRect& where, ButtonFocus focus) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    if (focus == ButtonFocus::None)
        button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(where);
    return button;
}

QToolButton* barButton(QWidget* bar, const QString& name, const QString& hint, const QIcon& icon,
                       QSize size) {
    return toolButton(bar, name, hint, icon, QRect(QPoint(0, 0), size), 24);
}

QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style) {
    return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& where) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(where);
    return button;
}
