#include "common/ProgramStarter.h"

#include <QProcess>

bool DetachedProgramStarter::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
