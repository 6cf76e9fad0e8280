#pragma once

#include "app/AppPaths.h"
#include "app/DeadlineEditor.h"
#include "app/MainWindowControls.h"
#include "app/RecordSearch.h"
#include "model/ContractData.h"
#include "platform/Seams.h"

#include <QWidget>

class PictureStrip;
struct WindowSet;

// The main window: the contract editor. It owns the contract lines and shows one contract.
class TFormLizenz : public QWidget {
    Q_OBJECT
  public:
    TFormLizenz(AppPaths paths, Seams seams, QWidget* parent = nullptr);
    ~TFormLizenz() override;

    // The other windows, once they exist; the main window listens to those that hand results back.
    void setWindows(WindowSet* windows);

    enum class StartResult { Continue, EndProgram };
    // Runs once, just before the window is first shown.
    StartResult runStartSequence();

    // Reads the contract file and shows line `CurIndex`.
    void LoadData();
    void ShowLine(const QString& line);
    // Shows the stored line `CurIndex`.
    void GetRecord();
    // Stores the shown contract and rewrites the file; false when nothing was stored.
    bool SaveRecord();
    void ClearFields();

    // The tool bar's record actions.
    void firstRecord();
    void previousRecord();
    void nextRecord();
    void lastRecord();
    void newRecord();
    void deleteRecord();

    // Shows all contracts, or only the due ones, in the contract list window.
    void FillContractList(bool dueOnly);
    void search();
    void searchNext();
    void ComposeMail();
    void openWebLogin();
    void renameExtraCaption();
    void startCalculator();
    void startEnergyCosts();
    // "Beenden": asks about unsaved changes and closes.
    void quit();
    void bringToFront();

    ContractData& data() { return m_data; }
    RecordSearch& recordSearch() { return m_search; }
    DeadlineEditor& deadlines() { return m_deadlines; }
    const MainWindowControls& controls() const { return m_ui; }
    PictureStrip* pictureStrip() const { return m_pictures; }
    const AppPaths& paths() const { return m_paths; }
    QString mailProgram() const { return m_mailProgram; }
    bool autoExtend() const { return m_autoExtend; }

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectActions();
    void connectTools();
    void readSettings();
    void takeThunderbird(const QStringList& settingsLines);
    void askToSaveChanges();
    // Before leaving a record: the save question when something is new or changed.
    void saveQuestion();
    void showStatus();
    void showFileError(const FileResult& result);
    void information(const QString& text);
    ContractRecord shownRecord() const;

    AppPaths m_paths;
    Seams m_seams;
    MainWindowControls m_ui;
    ContractData m_data;
    DeadlineEditor m_deadlines;
    RecordSearch m_search;
    PictureStrip* m_pictures;
    WindowSet* m_windows = nullptr;

    QString m_mailProgram;
    QString m_password;
    bool m_autoExtend = false;
    // The first request for the due contracts after start stays silent when none is due.
    bool m_silentDueRequest = false;
    bool m_centred = false;
};
