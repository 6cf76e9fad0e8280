#include "settings/TFormWebLog.h"

using namespace Qt::StringLiterals;

TFormWebLog::TFormWebLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormWebLog"_s);
    setWindowTitle(u"Web-Login"_s);
}
