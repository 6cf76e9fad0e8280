#include "support/RecordingDesktop.h"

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
