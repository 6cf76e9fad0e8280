#pragma once

#include <QRect>
#include <QString>

class Dialogs;
class QLineEdit;
class QPushButton;
class QWidget;

// An edit with its caption, both at fixed places of their window. `edit` is a prepared edit of
// a special kind (a password edit); without one a plain edit is made.
QLineEdit* labelledEdit(QWidget* parent, const QString& name, const QString& label,
                        const QRect& labelAt, const QRect& editAt, QLineEdit* edit = nullptr);

// An edit for a day as the program writes it ("TT.MM.JJJJ" shows while it is empty), for a
// layout to place; `maxWidth` 0 lets the layout decide.
QLineEdit* dateEdit(QWidget* parent, const QString& name, int maxWidth = 0);

// Widens an edit so that its placeholder stands whole (never narrower than it is).
void fitPlaceholder(QLineEdit* edit);

// "Durchsuchen...", the button beside a file's path: Enter after the file dialog confirms the
// form instead of opening the dialog again.
QPushButton* browseButton(QWidget* parent);

// Asks for any file, starting in the home folder, and puts its path into `target`; a cancel
// leaves `target` as it was.
void chooseFileInto(Dialogs& dialogs, QWidget* parent, const QString& title, QLineEdit* target);
