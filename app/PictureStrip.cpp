#include "app/PictureStrip.h"

#include "platform/Desktop.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

// The pictures live in a static library, whose resources are only linked in when asked for.
static void loadPictures() {
    Q_INIT_RESOURCE(pictures);
}

QStringList defaultPictureLinks() {
    return {QStringLiteral(KALVENOR_PICTURE_LINK_1), QStringLiteral(KALVENOR_PICTURE_LINK_2),
            QStringLiteral(KALVENOR_PICTURE_LINK_3)};
}

PictureStrip::PictureStrip(Desktop& desktop, QStringList links, QWidget* parent)
    : QWidget(parent), m_desktop(desktop), m_links(std::move(links)), m_timer(new QTimer(this)) {
    loadPictures();
    setObjectName(u"PictureStrip"_s);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(u"Image%1"_s.arg(i + 1));
        label->setScaledContents(true); // the picture itself is decoded when first painted
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        label->setVisible(i == 0);
        m_pictures[i] = label;
    }
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &PictureStrip::advance);
    m_timer->start();
}

void PictureStrip::advance() {
    m_pictures[m_current]->hide();
    m_current = (m_current + 1) % 3;
    m_pictures[m_current]->show();
}

bool PictureStrip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        for (int i = 0; i < 3; ++i) {
            if (watched == m_pictures[i] && m_pictures[i]->pixmap().isNull())
                m_pictures[i]->setPixmap(QPixmap(u":/pictures/bild%1.jpg"_s.arg(i + 1)));
        }
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 3; ++i) {
            if (watched == m_pictures[i] && i < m_links.size())
                m_desktop.openUrl(QUrl(m_links[i]));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PictureStrip::resizeEvent(QResizeEvent*) {
    for (QLabel* label : m_pictures)
        label->setGeometry(rect());
}
