#include "widgets/FormControls.h"

#include "platform/Dialogs.h"
#include "widgets/Named.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

QLineEdit* labelledEdit(QWidget* parent, const QString& name, const QString& label,
                        const QRect& labelAt, const QRect& editAt, QLineEdit* edit) {
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(labelAt);
    if (!edit)
        edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(editAt);
    return edit;
}

QLineEdit* dateEdit(QWidget* parent, const QString& name, int maxWidth) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setPlaceholderText(u"TT.MM.JJJJ"_s);
    if (maxWidth > 0)
        edit->setMaximumWidth(maxWidth);
    return edit;
}

QPushButton* browseButton(QWidget* parent) {
    auto* button = named(new QPushButton(u"D&urchsuchen..."_s, parent), u"ButtonBrowse"_s);
    button->setAutoDefault(false);
    return button;
}

void chooseFileInto(Dialogs& dialogs, QWidget* parent, const QString& title, QLineEdit* target) {
    const QString file =
        dialogs.openFileName(parent, title, QDir::homePath(), u"Alle Dateien (*)"_s);
    if (!file.isEmpty())
        target->setText(file);
}
