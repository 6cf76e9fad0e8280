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
