#pragma once

#include "lists/PrintLayout.h"
#include "platform/Seams.h"

#include <QDate>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

// What a window prints of its list: the columns as they stand on screen and the rows in their
// current order (cell 0 is the first column).
struct PrintableList {
    QStringList captions{};
    QVector<int> widths{};
    QVector<QStringList> rows{};
    // Per column; a column without an entry stands left. Amounts stand right.
    QVector<Qt::Alignment> alignments{};
    // The last column's text goes on in the lines below where its column is too narrow for it
    // (the due list's "Hinweis"); otherwise every cell is cut at its column.
    bool wrapLastColumn = false;
};

// The settings that differ between the windows that print lists.
struct ListPrintSettings {
    enum class Header {
        DatePage,   // "Date: <today> Page: <n> / <P>" in 8 pt
        TitleSeite, // "<title> vom: <today> Seite: <n> / <P>" in 10 pt, and the centred title line
    };
    double leftMargin = 1.5; // in units of H
    double rightMargin = 1.5;
    Header header = Header::DatePage;
    QString title;
    QString jobName;
    QString pdfFile;
    // Drawn under the table (a chart): `height` device pixels tall for the width it is given;
    // on the last page when it fits there, else on a page of its own.
    std::function<int(int width)> belowHeight;
    std::function<void(QPainter& painter, const QRect& area)> drawBelow;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// The page geometry the list gets on this device: rows per page, column edges and so on.
PrintLayout listLayout(QPagedPaintDevice& device, const PrintableList& list,
                       const ListPrintSettings& settings);

// Draws the list as a ruled table, page by page, on a printer that is set up already or on a
// PDF writer. False with `error` set when the page cannot hold a row or the output cannot be
// opened.
bool renderList(QPagedPaintDevice& device, const PrintableList& list,
                const ListPrintSettings& settings, QDate today, QString* error);

// The list as a PDF document (A4, as the PDF printer lays it out), made in memory; empty with
// `error` set when it cannot be drawn.
QByteArray listPdf(const PrintableList& list, const ListPrintSettings& settings, QDate today,
                   QString* error);

// Prints the list on paper (through the print dialog) or into the settings' PDF file, which is
// written safely (owner-only, the old file intact on a failure) and then opened. `printerName`
// receives the printer used on paper.
PrintOutcome PrintListView(QWidget* window, const PrintableList& list, bool pdf,
                           const ListPrintSettings& settings, Seams seams,
                           QString* printerName = nullptr);
