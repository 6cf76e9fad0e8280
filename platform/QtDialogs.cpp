#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Message texts name files, companies and fields: shown as they stand, never as rich text.
void showPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void QtDialogs::message(QWidget* parent, const QString& caption, const QString& text,
                        MessageIcon icon) {
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    showPlain(box);
    box.exec();
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    showPlain(box);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::askWithSafeAnswer(QWidget* parent, const QString& caption, const QString& text,
                                  bool safeAnswer) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    showPlain(box);
    const QMessageBox::StandardButton safe = safeAnswer ? QMessageBox::Yes : QMessageBox::No;
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::askText(QWidget* parent, const QString& caption,
                                          const QString& prompt, const QString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList QtDialogs::openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString QtDialogs::existingFolder(QWidget* parent, const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption,
                                const QString& suggestedPath, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

bool QtDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
