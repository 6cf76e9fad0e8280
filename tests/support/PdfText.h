#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// What poppler reads back from a PDF file. The tests run with a search path of their own, so
// poppler's tools are looked up where Debian puts them.
inline QString popplerTool(const QString& name) {
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
}

inline QString pdfText(const QString& path) {
    QProcess tool;
    tool.start(popplerTool(QStringLiteral("pdftotext")),
               {QStringLiteral("-layout"), path, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

#include <QRectF>
#include <QRegularExpression>
#include <QVector>

// One word of a PDF as `pdftotext -bbox` places it, in millimetres from the page's top left.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    QRectF box;
};

inline QVector<PdfWord> pdfWords(const QString& path) {
    QProcess tool;
    tool.start(popplerTool(QStringLiteral("pdftotext")),
               {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    tool.waitForFinished(30000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    constexpr double mmPerPoint = 25.4 / 72.0;
    QVector<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& match : item.globalMatch(html)) {
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.append({page, text, QRectF(topLeft * mmPerPoint, bottomRight * mmPerPoint)});
    }
    return words;
}
