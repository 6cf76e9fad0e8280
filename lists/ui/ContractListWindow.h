#pragma once

#include "lists/ContractListFilter.h"
#include "lists/ContractTableModel.h"
#include "lists/ui/ListPrinter.h"
#include "lists/ui/ListView.h"
#include "platform/Seams.h"

#include <QWidget>

class ContractBook;
class QToolButton;
class QTreeView;
class StatusPanels;
class SearchPrompt;

// The list of all or of the due contracts: sortable, searchable, printable; a picked row is
// shown in the main window. It stays open beside the main window.
class ContractListWindow : public QWidget {
    Q_OBJECT
  public:
    // The list follows `book`: while it is open, a change of the contracts fills it again.
    ContractListWindow(Seams seams, SearchPrompt* searchPrompt, const ContractBook& book,
                       QWidget* parent = nullptr);

    // What the list shows: every contract, or the reminders' due list, whose rows say why they
    // are there in the last column, "Hinweis".
    enum class Showing { All, Reminders };
    // Fills the table from `source`, in the order it gives, and returns how many rows it shows.
    // The window is not shown yet.
    int fill(ContractTableModel::RowSource source, Showing showing, const QString& dataDir);
    // Shows the window, or brings it to the front when it is open.
    void present();
    // Empties the table (a filling that found nothing).
    void clearRows();
    // Fills the table again from the same source, sorted as it was.
    void refresh();

    void pick();
    void columnClicked(int column);
    void searchList();
    void printList();
    void savePdf();

    // The rows as shown: filtered and in their shown order.
    const QAbstractItemModel& model() const { return m_shown; }
    static const QVector<ListColumn>& columns() { return ContractTableModel::columns(); }
    PrintableList printable() const;
    // How long the printer's name stays in the status bar after printing on paper.
    void setPrintPause(int milliseconds) { m_printPauseMs = milliseconds; }

    // The data folder the list was shown for (its PDF goes there) and the last search text.
    QString dataDir() const { return m_dataDir; }
    QString searchText() const { return m_searchText; }

  signals:
    void recordPicked(int satzNr);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrangeColumns(Showing showing);
    void print(bool pdf);
    void showRowCount();
    ListPrintSettings printSettings() const;

    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QTreeView* MyList;
    StatusPanels* m_statusBar;   // StatusBar1
    QWidget* m_toolBar;          // ToolBar1
    QToolButton* m_pickButton;   // ToolButton1
    QToolButton* m_printButton;  // ToolButton2
    QToolButton* m_searchButton; // ToolButton4
    QToolButton* ButtonSave;
    QToolButton* ButtonClose;

    Seams m_seams;
    SearchPrompt* m_searchPrompt;
    ContractTableModel m_model;
    ContractListFilter m_shown;
    QString m_dataDir;
    QString m_searchText;
    ListView::SortToggle m_sort;
    int m_printPauseMs = 4000;
};
