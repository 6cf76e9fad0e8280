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

void QtDesktop::runProgram(const QString& program, const QStringList& arguments, QObject* receiver,
                           std::function<void(const ProgramExit&)> finished) {
    // Without a parent, and deleted only once it has ended: a QProcess that is destroyed kills
    // its program, and a mail program must outlive the window that started it.
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::finished, receiver,
                     [finished](int code, QProcess::ExitStatus status) {
                         finished({true, status == QProcess::CrashExit, code});
                     });
    QObject::connect(process, &QProcess::errorOccurred, receiver,
                     [process, finished](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         finished({});
                     });
    process->start(program, arguments);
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
