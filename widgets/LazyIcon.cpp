#include "widgets/LazyIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace {

class LazyStandardIcon final : public QIconEngine {
  public:
    LazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which)
        : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    // Layout asks for sizes before anything is painted: the size asked for is the answer.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("kalvenor-lazy-standard-icon"); }
    QIconEngine* clone() const override { return new LazyStandardIcon(*this); }

  private:
    QIcon& icon() {
        if (!m_icon)
            m_icon = m_style->standardIcon(m_which);
        return *m_icon;
    }

    const QStyle* m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon lazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which) {
    return QIcon(new LazyStandardIcon(style, which));
}
