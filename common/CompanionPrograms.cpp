#include "common/CompanionPrograms.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString besideProgram(const QString& programDir, const QString& name) {
    const QFileInfo info(programDir + name);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace

namespace CompanionPrograms {

QString calculator(const QString& programDir) {
    const QString own = besideProgram(programDir, u"zimrex"_s);
    if (!own.isEmpty())
        return own;
    for (const QString& name :
         {u"gnome-calculator"_s, u"kcalc"_s, u"qalculate-gtk"_s, u"galculator"_s, u"xcalc"_s}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString energyCosts(const QString& programDir) {
    return besideProgram(programDir, u"velmist"_s);
}

} // namespace CompanionPrograms
