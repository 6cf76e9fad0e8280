#include "app/TFormTage.h"

using namespace Qt::StringLiterals;

TFormTage::TFormTage(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormTage"_s);
    setWindowTitle(u"Kündigungsfrist"_s);
}
