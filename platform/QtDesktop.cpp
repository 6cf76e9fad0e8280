#include "platform/QtDesktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

bool QtDesktop::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtDesktop::startProgram(const QString& program, const QStringList& arguments) {
    return DetachedProgramStarter().startProgram(program, arguments);
}

bool QtDesktop::restartProgram() {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

void QtDesktop::setClipboardText(const QString& text, bool secret) {
    if (text.isEmpty()) {
        QGuiApplication::clipboard()->clear();
        return;
    }
    auto* data = new QMimeData;
    data->setText(text);
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString QtDesktop::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}
