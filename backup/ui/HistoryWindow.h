#pragma once

#include "common/TextFile.h"
#include "platform/Seams.h"

#include <QDialog>

class QPlainTextEdit;
class QToolButton;
class StatusPanels;

// The backup history as editable text: search, empty and save it back.
class HistoryWindow : public QDialog {
    Q_OBJECT
  public:
    HistoryWindow(Seams seams, QWidget* parent = nullptr);

    // Shows the window modally for a history file and the day shown in the status bar.
    void showModal(const QString& historyFile, const QString& day);

    void find();
    void findNext();
    bool save();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QPlainTextEdit* m_logText; // Memo1
    QWidget* m_toolBar;        // ToolBar1
    QToolButton* ButtonClear;
    QToolButton* ButtonSave;
    QToolButton* ButtonFind;
    QToolButton* ButtonQuit;
    StatusPanels* m_statusBar; // StatusBar1

    // Searches the text (line breaks as CR LF) from a 1-based position and selects the hit.
    void searchFrom(int position);

    Seams m_seams;
    QString m_historyFile;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    QString m_term;
    int m_position = 0;
};
