#include "common/ProgramFiles.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The first of the places, relative to the running program's folder, that holds `name`.
QString besideRunning(const QString& name, const QString& installedPlace) {
    const QString folder = QFileInfo(ProgramFiles::runningProgram()).path();
    for (const QString& candidate :
         {folder + u'/' + name, folder + u'/' + installedPlace + u'/' + name}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

} // namespace

namespace ProgramFiles {

QString runningProgram() {
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

QString command() {
    const QString found = besideRunning(u"kalvenor"_s, QStringLiteral(KALVENOR_BIN_FROM_WINDOW));
    return found.isEmpty() ? u"kalvenor"_s : found;
}

} // namespace ProgramFiles
