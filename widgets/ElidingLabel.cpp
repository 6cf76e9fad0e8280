#include "widgets/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ElidingLabel::setElideMode(Qt::TextElideMode mode) {
    m_mode = mode;
    update();
}

QString ElidingLabel::shownText() const {
    if (m_mode == Qt::ElideNone)
        return text();
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

bool ElidingLabel::isElided() const {
    return shownText() != text();
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (m_mode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

bool ElidingLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && isElided()) {
        const QString hint = toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           hint.isEmpty() ? text() : text() + u'\n' + hint, this);
        return true;
    }
    return QLabel::event(event);
}
