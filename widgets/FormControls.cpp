#include "widgets/FormControls.h"

#include "platform/Dialogs.h"
#include "widgets/Named.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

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

void fitPlaceholder(QLineEdit* edit) {
    // The frame and the line edit's own margin on both sides, and a little air.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int needed =
        edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 2 * (frame + 2) + 4;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), needed));
    edit->setMaximumWidth(std::max(edit->maximumWidth(), needed));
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
