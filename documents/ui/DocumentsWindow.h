#pragma once

#include "common/RecordSearch.h"
#include "common/TextFile.h"
#include "lists/ListTableModel.h"
#include "lists/ui/ListPrinter.h"
#include "lists/ui/ListView.h"
#include "platform/Seams.h"

#include <QDialog>

class QToolButton;
class QTreeView;
class FileInfoWindow;
class SearchPrompt;

// The documents linked to one contract: their index file, a sortable, searchable table of the
// files, the information window for one of them, and printing.
class DocumentsWindow : public QDialog {
    Q_OBJECT
  public:
    DocumentsWindow(Seams seams, SearchPrompt* searchPrompt, QWidget* parent = nullptr);
    void setInfoWindow(FileInfoWindow* info) { m_info = info; }

    // Shows the window modally for a contract's document key (blanks still in it).
    void showModal(const QString& key, const QString& dataDir);

    void addDocument();
    // Writes the index; `silent` when a change saves itself. False when the write failed.
    bool saveIndex(bool silent);
    // The search; `findNext` for F3, which continues below the last hit.
    void search(bool findNext);
    void showDocument();
    void deleteEntry();
    void printList();
    void columnClicked(int column);

    ListTableModel& model() { return m_model; }
    QStringList MemoDocFull() const { return m_index.lines(); }
    // The contract's index file: its name (shown in the status bar) and its path.
    QString indexFileName() const { return m_indexFileName; }
    QString indexPath() const { return m_dataDir + m_indexFileName; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QTreeView* ListDocs;
    QWidget* m_toolBar;   // ToolBar1
    QWidget* m_statusBar; // StatusBar1
    QToolButton* ButtonOpen;
    QToolButton* ButtonSave;
    QToolButton* ButtonFind;
    QToolButton* ToolButtonShow;
    QToolButton* ToolButtonDel;
    QToolButton* ButtonPrint;
    QToolButton* ButtonQuit;

    void buildTable();
    // The index line of the selected row; -1 without a selection.
    int selectedLine() const;
    ListPrintSettings printSettings() const;

    Seams m_seams;
    SearchPrompt* m_searchPrompt;
    QString m_key;
    QString m_dataDir;
    QString m_indexFileName;
    FileInfoWindow* m_info = nullptr;
    ListTableModel m_model;
    LineStore m_index;
    RecordSearch m_search;
    ListView::SortToggle m_sort;
};
