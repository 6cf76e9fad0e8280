#include "settings/TFormLogin.h"

using namespace Qt::StringLiterals;

TFormLogin::TFormLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormLogin"_s);
    setWindowTitle(u"Anmeldung"_s);
}

bool TFormLogin::passGate(const QString&)
{
    return true;
}
