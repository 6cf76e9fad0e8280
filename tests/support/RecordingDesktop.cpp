#include "support/RecordingDesktop.h"

#include <utility>

bool RecordingDesktop::openUrl(const QUrl& url) {
    opened.append(url);
    return succeed;
}

bool RecordingDesktop::startProgram(const QString& program, const QStringList& arguments) {
    started.append({program, arguments});
    return succeed;
}

bool RecordingDesktop::restartProgram() {
    ++restarts;
    return succeed;
}

void RecordingDesktop::runProgram(const QString& program, const QStringList& arguments, QObject*,
                                  std::function<void(const ProgramExit&)> finished) {
    started.append({program, arguments});
    if (!succeed)
        finished({});
    else if (exitCode)
        finished({true, false, *exitCode});
    else
        running.append(std::move(finished));
}

void RecordingDesktop::finishRunning(const ProgramExit& exit) {
    const QList<std::function<void(const ProgramExit&)>> ending = std::exchange(running, {});
    for (const auto& finished : ending)
        finished(exit);
}
