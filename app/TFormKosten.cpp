#include "app/TFormKosten.h"

using namespace Qt::StringLiterals;

TFormKosten::TFormKosten(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormKosten"_s);
    setWindowTitle(u"Vertragslaufzeit"_s);
}
