#include "letters/ui/LetterPages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace LetterPages {

namespace {

const QString kFamily = u"Liberation Sans"_s; // metric-compatible with Arial
constexpr double kTextSize = 11.0;
constexpr double kHeadSize = 9.0;
constexpr double kReturnSize = 7.0;
constexpr double kTopOfFollowingPages = 20.0;
constexpr double kBottom = kPageHeight - 20.0;

QFont letterFont(double points, bool bold = false) {
    QFont font(kFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

double pointsToMm(double points) {
    return points * 25.4 / 72.0;
}

// The width of `text`, measured up to `limit` (mm): past it, the rest is not measured.
double textWidthMm(const QString& text, double points, double limit) {
    // Measured at a large pixel size and scaled down, so that no rounding to whole pixels and no
    // screen resolution enters: a pixel size of 100 × points makes a pixel 1/100 point. The font
    // engine keeps widths in 26.6 fixed point, which a text of many thousand characters at that
    // size overflows: long texts are measured piece by piece and added up.
    constexpr qsizetype kPiece = 256;
    QFont font = letterFont(points);
    font.setPixelSize(int(points * 100));
    const QFontMetricsF metrics(font);
    double width = 0;
    for (qsizetype from = 0; from < text.size() && width <= limit;) {
        qsizetype size = std::min(kPiece, text.size() - from);
        if (from + size < text.size() && text[from + size - 1].isHighSurrogate())
            --size; // never cut a character in two
        width += pointsToMm(metrics.horizontalAdvance(text.mid(from, size)) / 100.0);
        from += size;
    }
    return width;
}

class Page {
  public:
    Page(QPagedPaintDevice& device, QPainter& painter)
        : m_device(device), m_painter(painter), m_dotsPerMm(device.logicalDpiY() / 25.4) {}

    double px(double mm) const { return mm * m_dotsPerMm; }
    double mm(double px) const { return px / m_dotsPerMm; }

    // Text with its top at `top`, starting at `left` or ending at `right`.
    void textAt(double left, double top, const QString& text, const QFont& font) {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_device);
        m_painter.drawText(QPointF(px(left), px(top) + metrics.ascent()), text);
    }
    // Cut to the text width, so that it never runs past the left edge.
    void textEndingAt(double right, double top, const QString& text, const QFont& font) {
        const QFontMetricsF metrics(font, &m_device);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, px(kTextRight - kTextLeft));
        textAt(right - mm(metrics.horizontalAdvance(shown)), top, shown, font);
    }
    double lineHeight(const QFont& font) const {
        return mm(QFontMetricsF(font, &m_device).lineSpacing());
    }

    void mark(double top, double from, double to) {
        m_painter.setPen(QPen(Qt::black, px(0.2)));
        m_painter.drawLine(QPointF(px(from), px(top)), QPointF(px(to), px(top)));
    }

    // The paragraphs from `top` on, broken to the text width, onto further pages as needed;
    // returns where the text ends.
    double paragraphs(double top, const QString& text, const QFont& font) {
        double y = top;
        const double width = px(kTextRight - kTextLeft);
        const double blank = lineHeight(font);
        for (const QString& paragraph : text.split(u'\n')) {
            if (paragraph.trimmed().isEmpty()) {
                y += blank;
                continue;
            }
            QTextLayout layout(paragraph, font, &m_device);
            // A word longer than the line (a contract number of many characters) is broken
            // rather than run past the page's edge.
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                if (y + mm(line.height()) > kBottom) {
                    m_device.newPage();
                    y = kTopOfFollowingPages;
                }
                m_painter.setFont(font);
                line.draw(&m_painter, QPointF(px(kTextLeft), px(y) - line.y()));
                y += mm(line.height());
            }
        }
        return y;
    }

  private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    double m_dotsPerMm;
};

void paintFirstPage(Page& page, const CancellationLetter::Letter& letter) {
    const QFont head = letterFont(kHeadSize);
    double y = 15.0;
    for (const QString& line : letter.letterhead) {
        page.textEndingAt(kTextRight, y, line, head);
        y += page.lineHeight(head);
    }

    // The return line sits at the foot of the upper zone of the address field.
    const QFont small = letterFont(kReturnSize);
    page.textAt(kTextLeft, kAddressTop + kNoteZone - 1.0 - page.lineHeight(small),
                letter.returnLine, small);

    const QFont text = letterFont(kTextSize);
    y = kAddressTop + kNoteZone;
    for (const QString& line : letter.recipient) {
        page.textAt(kTextLeft, y, line, text);
        y += page.lineHeight(text);
    }

    // Fold marks for a DL envelope, and the punch mark between them.
    page.mark(105.0, 3.0, 8.0);
    page.mark(148.5, 3.0, 10.0);
    page.mark(210.0, 3.0, 8.0);

    page.textEndingAt(kTextRight, 98.0, letter.dateLine, text);
    const QFont bold = letterFont(kTextSize, true);
    y = page.paragraphs(106.0, letter.subject, bold);
    page.paragraphs(y + page.lineHeight(text), letter.body, text);
}

} // namespace

QString addressProblem(const CancellationLetter::Letter& letter) {
    if (letter.recipient.size() > kRecipientLines)
        return u"Das Anschriftfeld fasst höchstens %1 Zeilen; der Empfänger hat %2."_s
            .arg(kRecipientLines)
            .arg(letter.recipient.size());
    const double room = kAddressLeft + kAddressWidth - kTextLeft;
    for (const QString& line : letter.recipient) {
        if (textWidthMm(line, kTextSize, room) > room) {
            constexpr qsizetype kQuoted = 60;
            const QString quoted = line.size() > kQuoted ? line.left(kQuoted) + u'…' : line;
            return u"Die Empfängerzeile „%1“ ist zu lang für das Anschriftfeld."_s.arg(quoted);
        }
    }
    return {};
}

bool paint(QPagedPaintDevice& device, const CancellationLetter::Letter& letter, QString* error) {
    if (QString problem = addressProblem(letter); !problem.isEmpty()) {
        *error = std::move(problem);
        return false;
    }
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = u"Das Schreiben kann nicht ausgegeben werden."_s;
        return false;
    }
    Page page(device, painter);
    paintFirstPage(page, letter);
    return painter.end();
}

QByteArray pdf(const CancellationLetter::Letter& letter, QString* error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(letter.subject);
        writer.setCreator(u"Kalvenor"_s);
        writer.setResolution(600);
        if (!paint(writer, letter, error))
            return {};
    }
    return buffer.data();
}

bool print(QPrinter& printer, const CancellationLetter::Letter& letter, QString* error) {
    printer.setFullPage(true);
    printer.setDocName(letter.subject);
    return paint(printer, letter, error);
}

} // namespace LetterPages
