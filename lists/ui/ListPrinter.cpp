#include "lists/ui/ListPrinter.h"

#include "common/DateText.h"
#include "common/SafeWrite.h"
#include "lists/PrintLayout.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QString kBodyFamily = u"Times New Roman"_s;

QFont bodyFont(int points, bool bold = false) {
    QFont font(kBodyFamily, points);
    font.setStyleHint(QFont::Serif);
    font.setBold(bold);
    return font;
}

// The characters that show, at least in part, inside `width`: clipping would hide the rest.
QString visiblePart(const QString& text, const QFontMetrics& metrics, int width) {
    if (width <= 0)
        return {};
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype count = 0;
    while (count < text.size() && metrics.horizontalAdvance(text.left(count)) < width)
        ++count;
    return text.left(count);
}

// Text with its top-left corner at (x, y), cut at the left and right edges of `clip`. Vertically
// the font's whole line box stays: a row is one line of that font anyway, and a clip through the
// glyph boxes would make PDF readers drop the text.
void drawClipped(QPainter& painter, int x, int y, const QRect& clip, const QString& text) {
    const QFontMetrics metrics(painter.font(), painter.device());
    const QRect cut(clip.left(), y, clip.width(), metrics.height());
    painter.save();
    painter.setClipRect(cut);
    painter.drawText(QPoint(x, y + metrics.ascent()),
                     visiblePart(text, metrics, cut.right() + 1 - x));
    painter.restore();
}

class PageFrame {
  public:
    PageFrame(QPainter& painter, const PrintLayout& layout, const PrintableList& list,
              const ListPrintSettings& settings, const QString& today)
        : m_painter(painter), m_layout(layout), m_list(list), m_settings(settings), m_today(today) {
    }

    // Rules, headings, header line and title of one page. `rowsLeft` counts this page's first row.
    void draw(int page, int pages, int rowsLeft) {
        const PrintLayout& l = m_layout;
        const int n = int(l.X.size()) - 1;
        const int dx = PrintLayout::round(0.1 * l.H);
        const int dy = PrintLayout::round(0.1 * l.V);

        m_painter.setPen(QPen(Qt::black, 0));
        const bool last = page == pages;
        const int bottom = l.T + (last ? rowsLeft + 2 : l.RPP + 1) * l.LH;
        for (int c = last ? 2 : 1; c <= n - 1; ++c)
            m_painter.drawLine(l.X[c], l.T, l.X[c], bottom);

        m_painter.setFont(bodyFont(10, true));
        const QFontMetrics bold(m_painter.font(), m_painter.device());
        for (int c = 0; c < n; ++c) {
            const QString caption = c < m_list.captions.size() ? m_list.captions[c] : QString();
            const QRect clip(QPoint(l.X[c] + dx, l.T - dy),
                             QPoint(l.X[c + 1] - dx, l.T + l.LH - dy));
            const int x = l.X[c] + (l.X[c + 1] - l.X[c]) / 2 - bold.horizontalAdvance(caption) / 2;
            drawClipped(m_painter, x, l.T - dy, clip, caption);
        }
        const int ruleY = l.T + l.LH - PrintLayout::round(0.05 * l.V);
        m_painter.drawLine(l.X[0] - dx, ruleY, l.X[n] + dx, ruleY);

        const bool titled = m_settings.header == ListPrintSettings::Header::TitleSeite;
        m_painter.setFont(bodyFont(titled ? 10 : 8));
        const QString header =
            titled
                ? u"%1 vom: %2 Seite: %3 / %4"_s.arg(m_settings.title, m_today).arg(page).arg(pages)
                : u"Date: %1 Page: %2 / %3"_s.arg(m_today).arg(page).arg(pages);
        const QFontMetrics headerMetrics(m_painter.font(), m_painter.device());
        const int w = headerMetrics.horizontalAdvance(header);
        const int xh = l.PW - PrintLayout::round(1.5 * l.H) - 2 * (w / 2);
        m_painter.drawText(QPoint(xh, PrintLayout::round(0.5 * l.V) + headerMetrics.ascent()),
                           header);

        if (titled) {
            m_painter.setFont(bodyFont(12));
            const QFontMetrics titleMetrics(m_painter.font(), m_painter.device());
            const int tw = titleMetrics.horizontalAdvance(m_settings.title);
            if (xh < (tw + l.PW) / 2 + PrintLayout::round(0.75 * l.H)) {
                m_painter.drawText(
                    QPoint((l.PW - tw) / 2, PrintLayout::round(1.0 * l.V) + titleMetrics.ascent()),
                    m_settings.title);
            }
        }
        m_painter.setFont(bodyFont(10));
    }

  private:
    QPainter& m_painter;
    const PrintLayout& m_layout;
    const PrintableList& m_list;
    const ListPrintSettings& m_settings;
    QString m_today;
};

PrintLayout::Page pageOf(const QPagedPaintDevice& device) {
    const int resolution = device.logicalDpiX();
    const QRect paper = device.pageLayout().fullRectPixels(resolution);
    const QRect printable = device.pageLayout().paintRectPixels(resolution);
    return {printable.width(), printable.height(), printable.left() - paper.left(),
            printable.top() - paper.top()};
}

// The text in lines of at most `width`, broken between words; a word wider than that stands
// alone and is cut.
QStringList wrappedLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.append(line);
    return lines;
}

// The rows with the last column's text broken into lines that fit it: each further line a row
// of its own, empty but for that cell.
QVector<QStringList> rowsWithWrappedLastColumn(const PrintableList& list, const PrintLayout& layout,
                                               const QFontMetrics& metrics) {
    const int n = int(layout.X.size()) - 1;
    const int dx = PrintLayout::round(0.1 * layout.H);
    const int width = layout.X[n] - layout.X[n - 1] - 2 * dx;
    QVector<QStringList> rows;
    rows.reserve(list.rows.size());
    for (const QStringList& row : list.rows) {
        const QString last = row.value(n - 1);
        if (last.isEmpty() || metrics.horizontalAdvance(last) <= width) {
            rows.append(row);
            continue;
        }
        const QStringList lines = wrappedLines(last, metrics, width);
        QStringList first = row;
        first[n - 1] = lines.first();
        rows.append(first);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QStringList more(n, QString());
            more[n - 1] = lines[i];
            rows.append(more);
        }
    }
    return rows;
}

} // namespace

// Column widths in which every heading fits whole: a column too narrow for its heading takes
// what it lacks from the widest column, as long as that one keeps room for its own heading.
static QVector<int> widthsForCaptions(const PrintLayout& layout, const PrintableList& list,
                                      const QFontMetrics& bold) {
    QVector<int> widths = list.widths;
    const int n = int(widths.size());
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    const double span = layout.X[n] - layout.X[0];
    if (n == 0 || sum <= 0 || span <= 0)
        return widths;
    const int margin = 2 * PrintLayout::round(0.1 * layout.H) + 2;
    QVector<int> needed(n);
    for (int c = 0; c < n; ++c) {
        const QString caption = c < list.captions.size() ? list.captions[c] : QString();
        needed[c] = caption.isEmpty()
                        ? 0
                        : int(std::ceil((bold.horizontalAdvance(caption) + margin) * sum / span));
    }
    const int widest = int(std::max_element(widths.begin(), widths.end()) - widths.begin());
    for (int c = 0; c < n; ++c) {
        const int lacking = needed[c] - widths[c];
        if (c == widest || lacking <= 0 || widths[widest] - lacking < needed[widest])
            continue;
        widths[c] += lacking;
        widths[widest] -= lacking;
    }
    return widths;
}

PrintLayout listLayout(QPagedPaintDevice& device, const PrintableList& list,
                       const ListPrintSettings& settings) {
    const int lineHeight = QFontMetrics(bodyFont(10), &device).boundingRect(u"dummy"_s).height();
    const PrintLayout asShown(pageOf(device), list.widths, settings.leftMargin,
                              settings.rightMargin, lineHeight);
    return PrintLayout(pageOf(device),
                       widthsForCaptions(asShown, list, QFontMetrics(bodyFont(10, true), &device)),
                       settings.leftMargin, settings.rightMargin, lineHeight);
}

bool renderList(QPagedPaintDevice& device, const PrintableList& given,
                const ListPrintSettings& settings, QDate today, QString* error) {
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (printer) {
        printer->setCopyCount(1);
        if (!settings.jobName.isEmpty())
            printer->setDocName(settings.jobName);
    }
    device.setPageOrientation(QPageLayout::Portrait);

    const PrintLayout layout = listLayout(device, given, settings);
    PrintableList wrapped;
    if (given.wrapLastColumn && layout.X.size() > 2) {
        wrapped = given;
        wrapped.rows =
            rowsWithWrappedLastColumn(given, layout, QFontMetrics(bodyFont(10), &device));
    }
    const PrintableList& list = given.wrapLastColumn && layout.X.size() > 2 ? wrapped : given;
    if (!layout.fits()) {
        *error = u"Die Seite ist zu klein, um eine Zeile der Liste zu drucken."_s;
        return false;
    }

    QPainter painter;
    if (!painter.begin(&device)) {
        *error = printer && !printer->outputFileName().isEmpty()
                     ? u"Die Datei \"%1\" konnte nicht geschrieben werden."_s.arg(
                           printer->outputFileName())
                     : u"Der Drucker konnte nicht angesprochen werden."_s;
        return false;
    }
    const int rows = int(list.rows.size());
    const int pages = layout.pagesFor(rows);
    PageFrame frame(painter, layout, list, settings, DateText::format(today));
    const int n = int(layout.X.size()) - 1;
    const int dx = PrintLayout::round(0.1 * layout.H);
    for (int r = 0; r < rows; ++r) {
        const int page = layout.pageOf(r);
        const int line = layout.lineOf(r);
        if (line == 1) {
            if (r > 0)
                device.newPage();
            frame.draw(page, pages, rows - r);
        }
        const int yT = line * layout.LH + layout.T;
        const int yB = (line + 1) * layout.LH + layout.T;
        const QStringList& cells = list.rows[r];
        for (int c = 1; c < n; ++c) {
            const QString text = c < cells.size() ? cells[c] : QString();
            const QRect clip(QPoint(layout.X[c] + dx, yT), QPoint(layout.X[c + 1] - dx, yB));
            int x = layout.X[c] + dx;
            if (list.alignments.value(c) & Qt::AlignRight)
                x = std::max(
                    x, layout.X[c + 1] - dx -
                           QFontMetrics(painter.font(), painter.device()).horizontalAdvance(text));
            drawClipped(painter, x, yT, clip, text);
        }
    }
    if (settings.drawBelow && settings.belowHeight) {
        const int left = layout.X[0];
        const int width = layout.X[n] - left;
        const int height = settings.belowHeight(width);
        const int bottom = layout.T + (layout.RPP + 2) * layout.LH;
        int top = layout.T + (rows > 0 ? layout.lineOf(rows - 1) + 2 : 1) * layout.LH;
        if (top + height > bottom) {
            device.newPage();
            top = layout.T;
        }
        settings.drawBelow(painter, QRect(left, top, width, std::min(height, bottom - top)));
    }
    painter.end();
    return true;
}

QByteArray listPdf(const PrintableList& list, const ListPrintSettings& settings, QDate today,
                   QString* error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200); // as the PDF printer's high resolution
        writer.setTitle(settings.jobName);
        writer.setCreator(u"Kalvenor"_s);
        if (!renderList(writer, list, settings, today, error))
            return {};
    }
    return buffer.data();
}

PrintOutcome PrintListView(QWidget* window, const PrintableList& list, bool pdf,
                           const ListPrintSettings& settings, Seams seams, QString* printerName) {
    if (pdf) {
        QString error;
        const QByteArray bytes = listPdf(list, settings, seams.clock.today(), &error);
        if (bytes.isEmpty()) {
            seams.dialogs.message(window, u"Fehler"_s, error, MessageIcon::Error);
            return PrintOutcome::Failed;
        }
        // The list's PDF lies in the data folder: the owner's only, as everything there.
        if (const FileResult written = writeFileSafely(settings.pdfFile, bytes); !written) {
            showError(seams.dialogs, window, written);
            return PrintOutcome::Failed;
        }
        if (printerName)
            *printerName = settings.pdfFile;
        seams.desktop.openUrl(QUrl::fromLocalFile(settings.pdfFile));
        return PrintOutcome::Printed;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!seams.dialogs.choosePrinter(window, printer))
        return PrintOutcome::Cancelled;
    // A print to file from the dialog has no printer name: the file stands for it.
    if (printerName)
        *printerName =
            printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();

    QString error;
    if (!renderList(printer, list, settings, seams.clock.today(), &error)) {
        seams.dialogs.message(window, u"Fehler"_s, error, MessageIcon::Error);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}
