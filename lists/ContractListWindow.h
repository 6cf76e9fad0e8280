#pragma once

#include "lists/ListPrinter.h"
#include "lists/ListTableModel.h"
#include "lists/ListView.h"
#include "platform/Seams.h"

#include <QWidget>

class QToolButton;
class QTreeView;
class StatusPanels;
class SearchPrompt;

// The list of all or of the due contracts: sortable, searchable, printable; a picked row is
// shown in the main window. It stays open beside the main window.
class ContractListWindow : public QWidget {
    Q_OBJECT
  public:
    ContractListWindow(Seams seams, SearchPrompt* searchPrompt, QWidget* parent = nullptr);

    // Fills the table and shows the window, or brings it to the front when it is open.
    // `withNotes` shows the last column, "Hinweis" (the due list of the reminders).
    void showRows(QVector<QStringList> rows, const QString& dataDir, bool withNotes = false);
    // Empties the table (a filling that found nothing).
    void clearRows();
    // Puts new rows of the same filling in, sorted as the shown ones were.
    void refillRows(QVector<QStringList> rows);

    void pick();
    void columnClicked(int column);
    void searchList();
    void printList();
    void savePdf();

    ListTableModel& model() { return m_model; }
    PrintableList printable() const;
    // How long the printer's name stays in the status bar after printing on paper.
    void setPrintPause(int milliseconds) { m_printPauseMs = milliseconds; }

    // The data folder the list was shown for (its PDF goes there) and the last search text.
    QString dataDir() const { return m_dataDir; }
    QString searchText() const { return m_searchText; }

    QTreeView* MyList;
    StatusPanels* StatusBar1;
    QWidget* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton4;
    QToolButton* ButtonSave;
    QToolButton* ButtonClose;

  signals:
    void recordPicked(int satzNr);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void print(bool pdf);
    void showRowCount();
    ListPrintSettings printSettings() const;

    Seams m_seams;
    SearchPrompt* m_searchPrompt;
    ListTableModel m_model;
    QString m_dataDir;
    QString m_searchText;
    int m_sortColumn = 0;
    ListView::SortToggle m_sort;
    bool m_sorted = false;
    int m_printPauseMs = 4000;
};
