#include "common/LoadableModule.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The folder of the running program, also before or without a QCoreApplication.
QString programFolder() {
    return QFileInfo(QFileInfo(u"/proc/self/exe"_s).symLinkTarget()).absolutePath();
}

QStringList candidates(const char* name) {
    const QString file = u"libkalvenor-"_s + QString::fromLatin1(name) + u".so"_s;
    const QString folder = programFolder();
    // Beside the window and command-line programs, installed or in the build's app/ folder;
    // the build's tests, benchmarks and tools find them from their sibling folders.
    return {folder + u'/' + file, folder + u"/../app/"_s + file};
}

} // namespace

namespace LoadableModule {

QFunctionPointer entry(const char* name, const char* symbol) {
    // Loaded once and kept to the end: entries handed out stay valid.
    static QMutex mutex;
    static QHash<QByteArray, std::shared_ptr<QLibrary>> loaded;
    const QMutexLocker lock(&mutex);
    std::shared_ptr<QLibrary>& library = loaded[QByteArray(name)];
    QStringList tried;
    if (!library) {
        for (const QString& path : candidates(name)) {
            if (!QFileInfo::exists(path))
                continue;
            auto candidate = std::make_shared<QLibrary>(path);
            if (candidate->load()) {
                library = candidate;
                break;
            }
            tried.append(candidate->errorString());
        }
    }
    if (!library) {
        if (tried.isEmpty())
            tried = candidates(name);
        qFatal("Kalvenor is not installed completely: module %s not loaded (%s)", name,
               qPrintable(tried.join(u"; "_s)));
    }
    if (const QFunctionPointer found = library->resolve(symbol))
        return found;
    qFatal("Kalvenor is not installed completely: %s lacks the entry %s",
           qPrintable(library->fileName()), symbol);
}

} // namespace LoadableModule
