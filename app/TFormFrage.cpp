#include "app/TFormFrage.h"

using namespace Qt::StringLiterals;

TFormFrage::TFormFrage(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormFrage"_s);
    setWindowTitle(u"Suchen"_s);
}
