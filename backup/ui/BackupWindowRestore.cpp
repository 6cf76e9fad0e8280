// The backup window's restore and its way to the history.

#include "backup/RestoreRun.h"
#include "backup/ui/BackupWindow.h"
#include "backup/ui/HistoryWindow.h"
#include "backup/ui/RestoreNotice.h"
#include "common/AppPaths.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

void BackupWindow::runRestore() {
    if (m_running)
        return;
    QString dataDir = TrimText(EditDir->text());
    QString backupDir = TrimText(EditZielDir->text());
    if (dataDir.isEmpty()) {
        m_seams.dialogs.message(this, u"Fehler"_s, u"Bitte das Datenverzeichnis angeben"_s,
                                MessageIcon::Error);
        return;
    }
    if (backupDir.isEmpty()) {
        m_seams.dialogs.message(this, u"Fehler"_s, u"Bitte das Backupverzeichnis angeben"_s,
                                MessageIcon::Error);
        return;
    }
    m_fileList->clear();
    showCount();
    if (!dataDir.endsWith(u'/'))
        dataDir += u'/';
    if (!backupDir.endsWith(u'/'))
        backupDir += u'/';
    if (!m_seams.dialogs.askYesNo(this, u"Quendrik"_s,
                                  u"Vorhandene Daten werden beim Zurücksichern überschrieben. "
                                  "Wollen Sie den Vorgang fortsetzen?"_s))
        return;
    const QStringList picked =
        m_seams.dialogs.openFileNames(this, u"Backup wiederherstellen"_s, backupDir, u"Alle (*)"_s);
    if (picked.isEmpty())
        return;

    setRunning(true);
    // A copy of the history store replaces the store only when it is whole and known.
    const RestoreCheck check = [this](const QString& name, const QString& file) {
        if (!m_historyCheck)
            return QString();
        const QString problem = m_historyCheck(name, file);
        return problem.isEmpty() ? QString()
                                 : u"Der Verlauf aus der Sicherung wurde nicht übernommen; der "
                                   "bisherige bleibt.\n%1"_s.arg(problem);
    };
    const RestoreOutcome restored = restoreFiles(
        picked, dataDir, [this](int percent) { setProgress(percent); }, check);
    setRunning(false);
    for (const QString& reason : restored.refused)
        m_seams.dialogs.message(this, u"Kalvenor"_s, reason, MessageIcon::Warning);
    m_resultLabel->setText(u"Daten wiederhergestellt"_s);
    QFile::remove(dataDir + u"tmp.acc"_s);
    buildFileList(m_dataDir);
    closeIfAsked();
    if (m_notice)
        m_notice->showModal();
}

void BackupWindow::openHistory() {
    const QString file = AppPaths::inDataDir(m_dataDir).historyFile();
    if (!QFileInfo::exists(file)) {
        m_seams.dialogs.message(this, u"Warnung"_s, u"Backup-Historie nicht gefunden"_s,
                                MessageIcon::Warning);
        return;
    }
    if (m_history)
        m_history->showModal(file, DateText::format(m_seams.clock.today()));
}
