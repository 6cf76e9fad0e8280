#include "info/TAboutBox.h"

using namespace Qt::StringLiterals;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TAboutBox"_s);
    setWindowTitle(u"Info"_s);
}
