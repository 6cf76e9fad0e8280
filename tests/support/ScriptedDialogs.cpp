#include "support/ScriptedDialogs.h"

#include <QWidget>

#include <QPrinter>

#include <gtest/gtest.h>

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown)
        result.append(s.text);
    return result;
}

void ScriptedDialogs::message(QWidget* parent, const QString& caption, const QString& text,
                              MessageIcon icon) {
    shown.append({caption, text, icon, parent && parent->isVisible()});
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& caption, const QString& text) {
    shown.append({caption, text, MessageIcon::Question});
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::askWithSafeAnswer(QWidget* parent, const QString& caption,
                                        const QString& text, bool safeAnswer) {
    safeAnswers.push_back(safeAnswer);
    return askYesNo(parent, caption, text);
}

std::optional<QString> ScriptedDialogs::askText(QWidget*, const QString& caption,
                                                const QString& prompt, const QString& initial) {
    shown.append({caption, prompt, MessageIcon::Question});
    presets.append(initial);
    if (textAnswers.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    // The answer's text is taken out on its own: copying the whole optional makes g++ 12 see
    // an uninitialised string where there is none.
    const bool cancelled = !textAnswers.front().has_value();
    QString text = cancelled ? QString() : std::move(*textAnswers.front());
    textAnswers.pop_front();
    if (cancelled)
        return std::nullopt;
    return text;
}

QStringList ScriptedDialogs::nextFiles(const QString& caption, const QString& text) {
    shown.append({caption, text, MessageIcon::Question});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return {};
    }
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&) {
    const QStringList files = nextFiles(caption);
    return files.isEmpty() ? QString() : files.first();
}

QStringList ScriptedDialogs::openFileNames(QWidget*, const QString& caption, const QString&,
                                           const QString&) {
    return nextFiles(caption);
}

QString ScriptedDialogs::existingFolder(QWidget*, const QString& caption, const QString&) {
    const QStringList files = nextFiles(caption);
    return files.isEmpty() ? QString() : files.first();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption,
                                      const QString& suggestedPath, const QString&) {
    const QStringList files = nextFiles(caption, suggestedPath);
    return files.isEmpty() ? QString() : files.first();
}

bool ScriptedDialogs::choosePrinter(QWidget*, QPrinter& printer) {
    shown.append({QStringLiteral("Drucken"), QString(), MessageIcon::Question});
    if (printerAnswers.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    const std::optional<QString> answer = printerAnswers.front();
    printerAnswers.pop_front();
    if (!answer)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*answer);
    return true;
}

void ScriptedDialogs::expectAllAnswersUsed() const {
    EXPECT_TRUE(yesNoAnswers.empty()) << yesNoAnswers.size() << " Yes/No answer(s) left unused";
    EXPECT_TRUE(textAnswers.empty()) << textAnswers.size() << " input-box answer(s) left unused";
    EXPECT_TRUE(fileAnswers.empty()) << fileAnswers.size() << " file answer(s) left unused";
    EXPECT_TRUE(printerAnswers.empty())
        << printerAnswers.size() << " printer answer(s) left unused";
}
