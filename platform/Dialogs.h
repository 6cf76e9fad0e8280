#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;
struct FileResult;

enum class MessageIcon { Information, Warning, Error, Question };

// Every message box, question, input box and file or folder dialog of the program goes
// through this interface, so that tests can answer them and read what was shown.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A notice with an OK button.
    virtual void message(QWidget* parent, const QString& caption, const QString& text,
                         MessageIcon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A question with Yes and No of which one answer loses nothing: Enter and Escape give it.
    virtual bool askWithSafeAnswer(QWidget* parent, const QString& caption, const QString& text,
                                   bool safeAnswer) = 0;
    // An input box; no value when it was cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& caption,
                                           const QString& prompt, const QString& initial) = 0;
    // Empty results mean the dialog was cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) = 0;
    virtual QString existingFolder(QWidget* parent, const QString& caption,
                                   const QString& folder) = 0;
    // A file to write, starting at `suggestedPath` (folder and name); the dialog asks before it
    // replaces a file.
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& suggestedPath, const QString& filter) = 0;
    // The print dialog: sets up `printer`; false when cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// A file that could not be read or written: its German message in an error box "Fehler".
void showError(Dialogs& dialogs, QWidget* parent, const FileResult& result);
