#include "documents/TFormDocs.h"

using namespace Qt::StringLiterals;

TFormDocs::TFormDocs(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TFormDocs"_s);
    setWindowTitle(u"Dokumente"_s);
}
