#include "widgets/ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Before a window is first mapped its frame is not known: room for a title bar and a border.
constexpr QMargins kAssumedFrame(4, 30, 4, 4);

class Fitter : public QObject {
  public:
    Fitter(QWidget* window, QSize size, ScreenFit::Sizing sizing, ScreenFit::OnShow onShow)
        : QObject(window), m_window(window), m_size(size), m_sizing(sizing), m_onShow(onShow) {
        setObjectName(u"ScreenFit"_s);
        window->installEventFilter(this);
    }

    void setSpecified(QSize size, ScreenFit::Sizing sizing, ScreenFit::OnShow onShow) {
        m_size = size;
        m_sizing = sizing;
        m_onShow = onShow;
    }

    // Sets the window's size for the screen it is on.
    void fit(bool firstOrReset) {
        QScreen* screen = m_window->screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        QSize wanted = m_size.isValid() ? m_size : m_window->size();
        if (!firstOrReset && m_sizing == ScreenFit::Sizing::Resizable)
            wanted = m_window->size().expandedTo(m_window->minimumSize());
        QSize fitted = ScreenFit::fittedSize(wanted, available, frame());
        const bool smaller = fitted != wanted;
        if (smaller) {
            wrapInScrollArea(wanted);
            // Where only one side is cut, the other makes room for the scroll bar, so that a
            // second one is not needed.
            const int bar = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            QSize roomier = wanted;
            if (fitted.height() < wanted.height())
                roomier.rwidth() += bar;
            if (fitted.width() < wanted.width())
                roomier.rheight() += bar;
            fitted = ScreenFit::fittedSize(roomier, available, frame());
        }
        if (m_sizing == ScreenFit::Sizing::Fixed) {
            m_window->setFixedSize(fitted);
        } else {
            // A layout's minimum must not keep the window larger than the screen.
            if (smaller)
                m_window->setMinimumSize(m_window->minimumSize().boundedTo(fitted));
            m_window->resize(fitted);
        }
    }

    void keepOnScreen() {
        QScreen* screen = m_window->screen();
        if (!screen)
            return;
        const QRect frameRect = m_window->frameGeometry();
        const QPoint corner = ScreenFit::keptWithin(frameRect.topLeft(), frameRect.size(),
                                                    screen->availableGeometry());
        if (corner != frameRect.topLeft())
            m_window->move(corner);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show) {
            fit(!m_shownBefore || m_onShow == ScreenFit::OnShow::SpecifiedSize);
            m_shownBefore = true;
        } else if (event->type() == QEvent::ShowToParent && m_window->isWindow()) {
            // The window's own showEvent may have sized or placed it again.
            if (m_window->size() != ScreenFit::fittedSize(m_window->size(),
                                                          m_window->screen()->availableGeometry(),
                                                          frame()))
                fit(false);
            keepOnScreen();
        }
        return false;
    }

  private:
    QMargins frame() const {
        const QWindow* handle = m_window->windowHandle();
        const QMargins margins = handle ? handle->frameMargins() : QMargins();
        return margins.isNull() ? kAssumedFrame : margins;
    }

    // The window's controls move into a scroll area that fills the window; they keep their
    // names, places and order.
    void wrapInScrollArea(QSize contentSize) {
        if (m_scroll)
            return;
        auto* content = new QWidget;
        content->setObjectName(u"ScreenFitContent"_s);
        content->setAutoFillBackground(false);
        QLayout* layout = m_window->layout();
        QList<QWidget*> children;
        for (QObject* child : m_window->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->isWindow())
                children.append(widget);
        }
        if (layout)
            content->setLayout(layout); // taken from the window
        for (QWidget* child : std::as_const(children)) {
            const bool hidden = child->isHidden();
            const QRect geometry = child->geometry();
            child->setParent(content);
            child->setGeometry(geometry);
            child->setVisible(!hidden);
        }
        // Controls placed by hand need the whole specified area; a layout knows its minimum.
        if (!layout)
            content->setMinimumSize(contentSize);
        m_scroll = new QScrollArea(m_window);
        m_scroll->setObjectName(u"ScreenFitScrollArea"_s);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(content);
        auto* fill = new QVBoxLayout(m_window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(m_scroll);
        m_scroll->show();
    }

    QWidget* m_window;
    QSize m_size;
    ScreenFit::Sizing m_sizing;
    ScreenFit::OnShow m_onShow;
    bool m_shownBefore = false;
    QScrollArea* m_scroll = nullptr;
};

Fitter* fitterOf(QWidget* window) {
    return window->findChild<Fitter*>(u"ScreenFit"_s, Qt::FindDirectChildrenOnly);
}

} // namespace

namespace ScreenFit {

void apply(QWidget* window, QSize size, Sizing sizing, OnShow onShow) {
    if (sizing == Sizing::Fixed)
        window->setFixedSize(size);
    else
        window->resize(size);
    if (Fitter* fitter = fitterOf(window))
        fitter->setSpecified(size, sizing, onShow);
    else
        new Fitter(window, size, sizing, onShow);
    if (window->isVisible())
        fitterOf(window)->fit(true);
}

void applyLayoutSize(QWidget* window) {
    if (!fitterOf(window))
        new Fitter(window, QSize(), Sizing::Resizable, OnShow::KeepSize);
}

QSize fittedSize(QSize wanted, const QRect& available, const QMargins& frame) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    return wanted.boundedTo(room.expandedTo(QSize(1, 1)));
}

QPoint keptWithin(QPoint topLeft, QSize frameSize, const QRect& available) {
    const int x = std::max(available.left(),
                           std::min(topLeft.x(), available.right() + 1 - frameSize.width()));
    const int y = std::max(available.top(),
                           std::min(topLeft.y(), available.bottom() + 1 - frameSize.height()));
    return {x, y};
}

} // namespace ScreenFit
