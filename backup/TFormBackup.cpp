#include "backup/TFormBackup.h"

using namespace Qt::StringLiterals;

TFormBackup::TFormBackup(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFormBackup"_s);
    setWindowTitle(u"Datensicherung"_s);
}
