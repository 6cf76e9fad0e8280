#include "settings/TFormIni.h"

using namespace Qt::StringLiterals;

TFormIni::TFormIni(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormIni"_s);
    setWindowTitle(u"Einstellungen"_s);
}
