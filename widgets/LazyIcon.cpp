#include "widgets/LazyIcon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QList>
#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct Picture {
    QString file;
    QSize size;
};

// The pictures of one icon, each decoded only when a size that picks it is drawn. Picking is
// the style's icon's own: the smallest picture at least as large as asked for, else the
// largest; the picked picture is then drawn through an icon of that picture alone, which scales
// and greys it as the style's icon does.
class LazyPictureEngine : public QIconEngine {
  public:
    explicit LazyPictureEngine(QList<Picture> pictures) : m_pictures(std::move(pictures)) {
        m_icons.resize(m_pictures.size());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Q_UNUSED(mode)
        Q_UNUSED(state)
        QSize actual = m_pictures[pick(size)].size;
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const Picture& picture : std::as_const(m_pictures))
                sizes.append(picture.size);
        }
        return sizes;
    }

    QString key() const override { return u"KalvenorLazyPictureEngine"_s; }
    QIconEngine* clone() const override { return new LazyPictureEngine(*this); }

  private:
    qsizetype pick(const QSize& size) const {
        const qint64 wanted = qint64(size.width()) * size.height();
        qsizetype best = 0;
        for (qsizetype i = 1; i < m_pictures.size(); ++i) {
            const qint64 a = area(m_pictures[best].size);
            const qint64 b = area(m_pictures[i].size);
            const qint64 chosen = std::min(a, b) >= wanted ? std::min(a, b) : std::max(a, b);
            if (chosen != a)
                best = i;
        }
        return best;
    }
    static qint64 area(const QSize& size) { return qint64(size.width()) * size.height(); }

    // Read by Qt's own PNG reader: left to find the reader itself, Qt would load every image
    // plugin to ask each whether it reads the file.
    const QIcon& iconFor(const QSize& size) {
        const qsizetype i = pick(size);
        if (m_icons[i].isNull()) {
            QImageReader reader(m_pictures[i].file, "png");
            reader.setAutoDetectImageFormat(false);
            m_icons[i].addPixmap(QPixmap::fromImage(reader.read()));
        }
        return m_icons[i];
    }

    QList<Picture> m_pictures;
    QList<QIcon> m_icons;
};

// The pictures Qt's common style takes for the standard icons the program's tool bars show, and
// the names under which it first asks an icon theme for them.
struct CommonStyleIcon {
    QStyle::StandardPixmap which;
    const char16_t* picture;
    std::array<const char16_t*, 2> themeNames;
};
constexpr std::array<CommonStyleIcon, 8> kCommonStyleIcons{{
    {QStyle::SP_MediaSkipBackward, u"media-skip-backward", {u"media-skip-backward", nullptr}},
    {QStyle::SP_MediaSeekBackward, u"media-seek-backward", {u"media-seek-backward", nullptr}},
    {QStyle::SP_MediaSeekForward, u"media-seek-forward", {u"media-seek-forward", nullptr}},
    {QStyle::SP_MediaSkipForward, u"media-skip-forward", {u"media-skip-forward", nullptr}},
    {QStyle::SP_FileDialogDetailedView, u"viewdetailed", {u"view-list-details", u"view_detailed"}},
    {QStyle::SP_DialogSaveButton, u"standardbutton-save", {u"document-save", nullptr}},
    {QStyle::SP_FileIcon, u"file", {u"text-x-generic", nullptr}},
    {QStyle::SP_TrashIcon, u"trash", {u"user-trash", u"trashcan_empty"}},
}};

// The common style's pictures of `which`, when the style would draw them: in the Fusion style,
// left to right (the media icons turn round right to left), and when no icon theme has the icon.
std::optional<QList<Picture>> commonStylePictures(const QStyle* style,
                                                  QStyle::StandardPixmap which) {
    if (style->name() != u"fusion"_s || QGuiApplication::layoutDirection() != Qt::LeftToRight)
        return std::nullopt;
    for (const CommonStyleIcon& icon : kCommonStyleIcons) {
        if (icon.which != which)
            continue;
        if (!QIcon::themeName().isEmpty()) {
            for (const char16_t* name : icon.themeNames) {
                if (name && QIcon::hasThemeIcon(QString::fromUtf16(name)))
                    return std::nullopt;
            }
        }
        QList<Picture> pictures;
        for (int side : {16, 32, 128}) {
            const QString file = u":/qt-project.org/styles/commonstyle/images/%1-%2.png"_s.arg(
                QString::fromUtf16(icon.picture), QString::number(side));
            if (QFile::exists(file))
                pictures.append({file, QSize(side, side)});
        }
        if (pictures.isEmpty())
            return std::nullopt;
        return pictures;
    }
    return std::nullopt;
}

} // namespace

QIcon lazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which) {
    if (auto pictures = commonStylePictures(style, which))
        return QIcon(new LazyPictureEngine(std::move(*pictures)));
    return style->standardIcon(which);
}
