#include "backup/TFormRestInf.h"

using namespace Qt::StringLiterals;

TFormRestInf::TFormRestInf(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFormRestInf"_s);
    setWindowTitle(u"Wiederherstellung"_s);
}
