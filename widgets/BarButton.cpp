#include "widgets/BarButton.h"

#include <QPushButton>
#include <QToolButton>

QToolButton* barButton(QWidget* bar, const QString& name, const QString& hint, const QIcon& icon,
                       QSize size) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->resize(size);
    return button;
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
