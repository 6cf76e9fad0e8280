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
    shell.start(u"/bin/sh"_s, {u"-c"_s, script, u"sh"_s, path});
    if (!shell.waitForStarted())
        return false;
    shell.write(bytes);
    shell.closeWriteChannel();
    return shell.waitForFinished() && shell.exitStatus() == QProcess::NormalExit &&
           shell.exitCode() == 0;
}
