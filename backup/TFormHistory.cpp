#include "backup/TFormHistory.h"

using namespace Qt::StringLiterals;

TFormHistory::TFormHistory(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFormHistory"_s);
    setWindowTitle(u"Sicherungsverlauf"_s);
}
