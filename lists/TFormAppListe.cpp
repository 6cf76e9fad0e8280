#include "lists/TFormAppListe.h"

using namespace Qt::StringLiterals;

TFormAppListe::TFormAppListe(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormAppListe"_s);
    setWindowTitle(u"Vertragsliste"_s);
}
