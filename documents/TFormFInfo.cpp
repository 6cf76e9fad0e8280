#include "documents/TFormFInfo.h"

using namespace Qt::StringLiterals;

TFormFInfo::TFormFInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormFInfo"_s);
    setWindowTitle(u"Dateiinformation"_s);
}
