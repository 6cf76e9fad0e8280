#pragma once

#include "platform/Dialogs.h"

#include <QList>

#include <deque>
#include <vector>

// Answers the program's dialogs from a script and keeps what was shown.
class ScriptedDialogs final : public Dialogs {
  public:
    struct Shown {
        QString caption;
        QString text;
        MessageIcon icon;
        // Whether the window the message belongs to was on the screen (messages only).
        bool parentVisible = false;
    };

    QList<Shown> shown;
    std::deque<bool> yesNoAnswers;
    std::vector<bool> safeAnswers; // of each question asked with a safe answer, in order
    std::deque<std::optional<QString>> textAnswers;
    // The preset text of every input box shown.
    QStringList presets;
    std::deque<QStringList> fileAnswers;
    // The print dialog: a PDF file that stands for the chosen printer, or no value for Cancel.
    std::deque<std::optional<QString>> printerAnswers;

    // The texts of everything shown, in order.
    QStringList texts() const;
    // Fails the test for every scripted answer no dialog took.
    void expectAllAnswersUsed() const;

    void message(QWidget* parent, const QString& caption, const QString& text,
                 MessageIcon icon) override;
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text) override;
    // Answered from `yesNoAnswers` too; the safe answer of each is kept in `safeAnswers`.
    bool askWithSafeAnswer(QWidget* parent, const QString& caption, const QString& text,
                           bool safeAnswer) override;
    std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) override;
    QString existingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
    // Shown with the suggested path as its text.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                         const QString& filter) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

  private:
    QStringList nextFiles(const QString& caption, const QString& text = {});
};
