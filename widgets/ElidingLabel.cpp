#include "widgets/ElidingLabel.h"

#include "common/TextHelpers.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// More characters than any label is wide: the rest is cut anyway, and measuring a text of
// megabytes would take long and overflow the font engine's fixed-point widths.
constexpr qsizetype kMeasuredCharacters = 2000;
// What an eliding label asks for at most, in average characters.
constexpr int kPreferredCharacters = 60;

} // namespace

// What an eliding label shows comes from the data (names, paths): never rich text.
ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

QSize ElidingLabel::sizeHint() const {
    if (m_mode == Qt::ElideNone)
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int width =
        std::min(fontMetrics().horizontalAdvance(text().left(kPreferredCharacters * 2)),
                 fontMetrics().averageCharWidth() * kPreferredCharacters);
    return {width + margins.left() + margins.right() + 2 * margin(), minimumSizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const {
    if (m_mode == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(u"…"_s) + margins.left() + margins.right() +
                2 * margin(),
            fontMetrics().height() + margins.top() + margins.bottom() + 2 * margin()};
}

void ElidingLabel::setElideMode(Qt::TextElideMode mode) {
    m_mode = mode;
    update();
}

QString ElidingLabel::shownText() const {
    if (m_mode == Qt::ElideNone)
        return text();
    const QString whole = text();
    if (whole.size() <= kMeasuredCharacters)
        return fontMetrics().elidedText(whole, m_mode, contentsRect().width());
    // A middle cut keeps the end in view: measure both ends only.
    const qsizetype half = kMeasuredCharacters / 2;
    const QString ends = m_mode == Qt::ElideMiddle
                             ? whole.left(half) + whole.right(half)
                             : (m_mode == Qt::ElideLeft ? whole.right(kMeasuredCharacters)
                                                        : whole.left(kMeasuredCharacters));
    return fontMetrics().elidedText(ends, m_mode, contentsRect().width());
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
        const QString whole = text().size() <= kMeasuredCharacters
                                  ? text()
                                  : text().left(kMeasuredCharacters) + u"…"_s;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           PlainToolTip(hint.isEmpty() ? whole : whole + u'\n' + hint), this);
        return true;
    }
    return QLabel::event(event);
}
