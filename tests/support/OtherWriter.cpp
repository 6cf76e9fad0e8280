#include "support/OtherWriter.h"

#include <QProcess>

using namespace Qt::StringLiterals;

const char* otherWriteName(OtherWrite write) {
    switch (write) {
    case OtherWrite::Rename:
        return "rename";
    case OtherWrite::InPlace:
        return "in place";
    case OtherWrite::Truncate:
        return "truncate";
    case OtherWrite::Delete:
        return "delete";
    }
    return "?";
}

bool writeAsOtherProgram(OtherWrite write, const QString& path, const QByteArray& bytes) {
    QString script;
    switch (write) {
    case OtherWrite::Rename:
        script = u"cat > \"$1.sync-tmp\" && mv -f \"$1.sync-tmp\" \"$1\""_s;
        break;
    case OtherWrite::InPlace:
        script = u"cat > \"$1\""_s;
        break;
    case OtherWrite::Truncate:
        script = u": > \"$1\""_s;
        break;
    case OtherWrite::Delete:
        script = u"rm -f \"$1\""_s;
        break;
    }
    QProcess shell;
    // The program's tests may have narrowed the search path: the shell's tools come from the
    // system.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    shell.setProcessEnvironment(environment);
    shell.start(u"/bin/sh"_s, {u"-c"_s, script, u"sh"_s, path});
    if (!shell.waitForStarted())
        return false;
    shell.write(bytes);
    shell.closeWriteChannel();
    const bool done = shell.waitForFinished() && shell.exitStatus() == QProcess::NormalExit &&
                      shell.exitCode() == 0;
    if (!done)
        qWarning("the other program failed: %s", shell.readAllStandardError().constData());
    return done;
}
