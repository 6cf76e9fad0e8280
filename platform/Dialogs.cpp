#include "platform/Dialogs.h"

#include "common/FileResult.h"

using namespace Qt::StringLiterals;

void showError(Dialogs& dialogs, QWidget* parent, const FileResult& result) {
    dialogs.message(parent, u"Fehler"_s, result.error, MessageIcon::Error);
}
