#include "backup/ui/BackupWindow.h"
#include "common/AppPaths.h"
#include "widgets/BarButton.h"
#include "widgets/WindowKey.h"

#include "backup/BackupFileList.h"
#include "backup/BackupHistory.h"
#include "backup/ui/HistoryWindow.h"
#include "common/DateText.h"
#include "common/ProgramConfig.h"
#include "common/TextHelpers.h"
#include "widgets/GradientProgress.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Kalvenor"_s;
const QString kNoArchiveAfterAbort =
    u"Die Sicherung wurde abgebrochen. Es wurde kein Archiv geschrieben: "
    "das Archiv entsteht erst am Ende der Sicherung als Ganzes, "
    "ein Abbruch verwirft es vollständig."_s;

QLabel* label(QWidget* parent, const QString& text, QRect where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QString withSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

BackupWindow::BackupWindow(Seams seams, QString configFile, QWidget* parent)
    : GradientDialog(u"Backup/Restore"_s, QSize(420, 470), parent), m_seams(seams),
      m_configFile(std::move(configFile)) {
    setObjectName(u"TFormBackup"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCentredOnScreen(true);
    buildLayout();
    connectControls();
    m_packFilesCheck->setChecked(ProgramConfig(m_configFile).packFiles());
}

void BackupWindow::setWindows(HistoryWindow* history, RestoreNotice* notice) {
    m_history = history;
    m_notice = notice;
}

void BackupWindow::buildLayout() {
    const QStyle* s = style();
    m_newButton = toolButton(this, u"ToolButton1"_s, u"Neu"_s, s->standardIcon(QStyle::SP_FileIcon),
                             {8, 2, 32, 30});
    m_backupButton = toolButton(this, u"ToolButton6"_s, u"Dateien sichern"_s,
                                s->standardIcon(QStyle::SP_DialogSaveButton), {40, 2, 32, 30});
    ButtonRestore = toolButton(this, u"ButtonRestore"_s, u"Daten aus Backup wiederherstellen"_s,
                               s->standardIcon(QStyle::SP_BrowserReload), {72, 2, 32, 30});
    m_abortButton = toolButton(this, u"ToolButton11"_s, u"Backup abbrechen"_s,
                               s->standardIcon(QStyle::SP_BrowserStop), {104, 2, 32, 30});
    ButtonSettings = toolButton(this, u"ButtonSettings"_s, u"Menü"_s,
                                s->standardIcon(QStyle::SP_FileDialogListView), {136, 2, 32, 30});

    label(this, u"Datenverzeichnis"_s, {10, 40, 200, 18});
    LabelDatum = label(this, QString(), {300, 40, 110, 18});
    LabelDatum->setObjectName(u"LabelDatum"_s);
    LabelDatum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditDir = new QLineEdit(this);
    EditDir->setObjectName(u"EditDir"_s);
    EditDir->setReadOnly(true);
    EditDir->setGeometry(10, 60, 340, 24);
    m_openDataDirButton = toolButton(this, u"ButtonOpen2"_s, u"Verzeichnis öffnen"_s,
                                     s->standardIcon(QStyle::SP_DirOpenIcon), {384, 58, 28, 28});

    label(this, u"Backupverzeichnis"_s, {10, 92, 200, 18});
    m_packFilesCheck = new QCheckBox(u"Dateien packen"_s, this);
    m_packFilesCheck->setObjectName(u"CheckBox1"_s);
    m_packFilesCheck->setGeometry(280, 90, 130, 22);
    EditZielDir = new QLineEdit(this);
    EditZielDir->setObjectName(u"EditZielDir"_s);
    EditZielDir->setGeometry(10, 112, 340, 24);
    ButtonZiel = toolButton(this, u"ButtonZiel"_s, u"Backupverzeichnis auswählen"_s,
                            s->standardIcon(QStyle::SP_DirIcon), {354, 110, 28, 28});
    m_openBackupDirButton = toolButton(this, u"ButtonOpen3"_s, u"Verzeichnis öffnen"_s,
                                       s->standardIcon(QStyle::SP_DirOpenIcon), {384, 110, 28, 28});

    m_fileList = new QListWidget(this);
    m_fileList->setObjectName(u"ListBox1"_s);
    m_fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_fileList->setGeometry(10, 146, 372, 196);
    m_fileList->viewport()->installEventFilter(this);
    m_removeFileButton = toolButton(this, u"SpeedButton3"_s, u"Datei aus der Liste entfernen"_s,
                                    s->standardIcon(QStyle::SP_TrashIcon), {384, 146, 28, 28});

    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setGeometry(10, 350, 389, 18);
    Balken = new GradientProgress(panel);
    Balken->setObjectName(u"Balken"_s);
    Balken->setGeometry(0, 0, 389, 18);

    LabelCount = label(this, u"0 Elemente"_s, {10, 374, 130, 22});
    LabelCount->setObjectName(u"LabelCount"_s);
    auto* resultFrame = new QFrame(this);
    resultFrame->setFrameShape(QFrame::StyledPanel);
    resultFrame->setGeometry(150, 374, 260, 24);
    m_resultLabel = label(resultFrame, QString(), {6, 2, 248, 20});
    m_resultLabel->setObjectName(u"Label4"_s);
    QPalette darkRed = m_resultLabel->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_resultLabel->setPalette(darkRed);

    ButtonClose = pushButton(this, u"ButtonClose"_s, u"Beenden"_s, {300, 406, 110, 28});

    m_statusBar = new StatusPanels(
        {{60, Qt::AlignLeft, u"Backup:"_s}, {600, Qt::AlignHCenter, QString()}}, this);
    m_statusBar->setObjectName(u"StatusBar1"_s);
    m_statusBar->setGeometry(0, 444, 420, 26);
    m_statusBar->installEventFilter(this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(u"Popup1"_s);
    m_menu->addSeparator();
    MenuHistorie = m_menu->addAction(u"Historie"_s);
    MenuHistorie->setObjectName(u"MenuHistorie"_s);
    MenuBeenden = m_menu->addAction(u"Beenden"_s);
    MenuBeenden->setObjectName(u"MenuBeenden"_s);
}

void BackupWindow::connectControls() {
    connect(m_newButton, &QToolButton::clicked, this, &BackupWindow::clearWindow);
    connect(m_backupButton, &QToolButton::clicked, this, &BackupWindow::runBackup);
    connect(ButtonRestore, &QToolButton::clicked, this, &BackupWindow::runRestore);
    connect(m_abortButton, &QToolButton::clicked, this, &BackupWindow::abort);
    connect(ButtonSettings, &QToolButton::clicked, this,
            [this] { m_menu->popup(frameGeometry().topLeft() + QPoint(250, 55)); });
    connect(MenuHistorie, &QAction::triggered, this, &BackupWindow::openHistory);
    connect(MenuBeenden, &QAction::triggered, this, &QDialog::accept);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonZiel, &QToolButton::clicked, this, &BackupWindow::chooseBackupFolder);
    connect(m_removeFileButton, &QToolButton::clicked, this, &BackupWindow::removeSelected);
    connect(m_openDataDirButton, &QToolButton::clicked, this,
            [this] { openInFileManager(TrimText(EditDir->text())); });
    connect(m_openBackupDirButton, &QToolButton::clicked, this,
            [this] { openInFileManager(TrimText(EditZielDir->text())); });
    connect(m_packFilesCheck, &QCheckBox::toggled, this,
            [this](bool pack) { ProgramConfig(m_configFile).setPackFiles(pack); });

    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { m_seams.help.ShowHelpTopic(HelpTopic::Backup, this); });
}

QString BackupWindow::showModal(const QString& dataDir, const QString& backupDir) {
    m_dataDir = dataDir;
    m_backupDir = backupDir;
    exec();
    return m_backupDir;
}

void BackupWindow::showEvent(QShowEvent* event) {
    clearWindow();
    m_abort = false;
    LabelDatum->setText(DateText::format(m_seams.clock.today()));
    m_resultLabel->clear();
    EditDir->setText(TrimText(m_dataDir));
    EditZielDir->setText(TrimText(m_backupDir));
    buildFileList(m_dataDir);
    GradientDialog::showEvent(event);
}

void BackupWindow::hideEvent(QHideEvent* event) {
    m_backupDir = TrimText(EditZielDir->text());
    GradientDialog::hideEvent(event);
}

void BackupWindow::clearWindow() {
    m_fileList->clear();
    EditDir->clear();
    EditZielDir->clear();
    m_resultLabel->clear();
    Balken->setValue(0);
    LabelCount->setText(u"0 Elemente"_s);
}

void BackupWindow::buildFileList(const QString& dataDir) {
    m_fileList->clear();
    if (QFileInfo(TrimText(dataDir)).isDir())
        m_fileList->addItems(backupFileList(TrimText(dataDir)));
    showCount();
}

QStringList BackupWindow::fileList() const {
    QStringList entries;
    for (int i = 0; i < m_fileList->count(); ++i)
        entries.append(m_fileList->item(i)->text());
    return entries;
}

void BackupWindow::showCount() {
    LabelCount->setText(u"%1 Elemente"_s.arg(m_fileList->count()));
}

bool BackupWindow::askToAbortAndClose() {
    if (!m_running)
        return true;
    if (!m_seams.dialogs.askYesNo(this, kCaption, u"Backup abbrechen?"_s))
        return false;
    m_abort = true;
    m_closeAfterRun = true;
    return true;
}

void BackupWindow::done(int result) {
    if (m_running) {
        askToAbortAndClose(); // the window closes once the run has ended
        return;
    }
    GradientDialog::done(result);
}

void BackupWindow::removeSelected() {
    qDeleteAll(m_fileList->selectedItems());
    showCount();
    Balken->setValue(0);
}

void BackupWindow::setProgress(int percent) {
    Balken->setValue(percent);
    QApplication::processEvents();
}

void BackupWindow::chooseBackupFolder() {
    const QString current = TrimText(EditZielDir->text());
    m_resultLabel->clear();
    const QString chosen = m_seams.dialogs.existingFolder(
        this, u"Backupverzeichnis auswählen"_s, QFileInfo(current).isDir() ? current : QString());
    if (!chosen.isEmpty()) {
        // A file picked instead of a folder stands for its folder.
        const QFileInfo info(chosen);
        EditZielDir->setText(info.isDir() || !info.fileName().contains(u'.') ? chosen
                                                                             : info.path() + u'/');
    }
    m_backupDir = TrimText(EditZielDir->text());
}

void BackupWindow::openInFileManager(const QString& path) {
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString folder = !info.isDir() && info.fileName().contains(u'.') ? info.path() : path;
    if (!m_seams.desktop.openUrl(QUrl::fromLocalFile(folder)))
        m_seams.dialogs.message(this, u"DoDI"_s, u"Fehler beim Ausführen des Dateimanagers!"_s,
                                MessageIcon::Information);
}

void BackupWindow::openListEntry() {
    if (m_fileList->count() == 0)
        return;
    QListWidgetItem* item =
        m_fileList->currentItem() ? m_fileList->currentItem() : m_fileList->item(0);
    const QString path = TrimText(item->text());
    if (QFileInfo(path).isFile())
        m_seams.desktop.openUrl(QUrl::fromLocalFile(path));
    else
        m_seams.dialogs.message(this, kCaption, u"File not found"_s, MessageIcon::Information);
}

bool BackupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_fileList->viewport())
            openListEntry();
        else if (watched == m_statusBar)
            openInFileManager(TrimText(m_statusBar->text(1)));
    }
    return GradientDialog::eventFilter(watched, event);
}

void BackupWindow::setRunning(bool running) {
    m_running = running;
    for (QToolButton* b : {m_newButton, m_backupButton, ButtonRestore})
        b->setEnabled(!running);
    ButtonClose->setEnabled(!running);
    if (running) {
        m_closeAfterRun = false;
        return;
    }
    emit runFinished();
}

void BackupWindow::closeIfAsked() {
    if (!m_closeAfterRun)
        return;
    m_closeAfterRun = false;
    GradientDialog::done(QDialog::Rejected);
}

void BackupWindow::runBackup() {
    if (m_running)
        return;
    m_abort = false;
    QString dataDir = TrimText(EditDir->text());
    QString backupDir = TrimText(EditZielDir->text());
    if (!QFileInfo(dataDir).isDir()) {
        m_seams.dialogs.message(this, u"Fehler"_s, u"Verzeichnis nicht gefunden"_s,
                                MessageIcon::Error);
        return;
    }
    dataDir = withSlash(dataDir);
    EditDir->setText(dataDir);
    setProgress(0);
    if (m_fileList->count() == 0 || backupDir.isEmpty()) {
        m_seams.dialogs.message(this, kCaption,
                                u"Keine Datei(en) oder kein Backupverzeichnis ausgewählt!"_s,
                                MessageIcon::Information);
        return;
    }
    BackupRequest request{dataDir, QString(), fileList(), m_packFilesCheck->isChecked(), QString()};
    if (request.pack) {
        const std::optional<QString> name = m_seams.dialogs.askText(
            this, u"Backup"_s, u"Dateiname"_s, defaultArchiveName(m_seams.clock.today()));
        if (!name || TrimText(*name).isEmpty())
            return;
        request.archiveName = *name;
    } else if (!m_seams.dialogs.askYesNo(this, kCaption, u"Backup starten?"_s)) {
        return;
    }
    request.backupDir = withSlash(backupDir);
    EditZielDir->setText(request.backupDir);

    m_runEntries = fileList();
    m_runPacked = request.pack;
    setRunning(true);
    const BackupOutcome outcome = ::runBackup(request, *this);
    finishBackup(outcome);
    setRunning(false);
    closeIfAsked();
}

void BackupWindow::finishBackup(const BackupOutcome& outcome) {
    if (outcome.target.isEmpty()) {
        // Nothing was written: entries read into an archive that never came are not saved.
        for (int i = 0; i < m_fileList->count() && i < m_runEntries.size(); ++i)
            m_fileList->item(i)->setText(m_runEntries[i]);
        Balken->setValue(0);
    }
    if (!outcome.error) {
        showError(m_seams.dialogs, this, outcome.error);
        return;
    }
    if (outcome.aborted && m_runPacked) {
        m_seams.dialogs.message(this, kCaption, kNoArchiveAfterAbort, MessageIcon::Information);
        return;
    }
    if (outcome.saved > 0)
        m_resultLabel->setText(u"%1 Datei(en) gesichert"_s.arg(outcome.saved));
    if (outcome.aborted)
        m_seams.dialogs.message(
            this, kCaption,
            u"Die Sicherung wurde abgebrochen. %1 von %2 Datei(en) wurden gesichert."_s
                .arg(outcome.saved)
                .arg(outcome.saved + outcome.failed),
            MessageIcon::Information);
    else if (outcome.failed > 0)
        m_seams.dialogs.message(
            this, kCaption,
            u"%1 Sicherung abgebrochen oder Dateifehler!"_s.arg(outcome.failed) +
                (outcome.firstFileError ? QString() : u"\n"_s + outcome.firstFileError.error),
            MessageIcon::Information);
    for (int i = m_fileList->count() - 1; i >= 0; --i) {
        if (TrimText(m_fileList->item(i)->text()).isEmpty())
            delete m_fileList->takeItem(i);
    }
    showCount();
    if (outcome.target.isEmpty())
        return; // nothing was written: no target to name or record
    m_statusBar->setText(1, outcome.target);
    bool oddByteDropped = false;
    const FileResult logged =
        BackupHistory::append(AppPaths::inDataDir(m_dataDir).historyFile(), m_seams.clock.now(),
                              outcome.target, &oddByteDropped);
    if (!logged)
        showError(m_seams.dialogs, this, logged);
    else if (oddByteDropped)
        m_seams.dialogs.message(
            this, kCaption,
            u"Die Historie der Sicherungen (backhist.dat) endete mit einem einzelnen Byte, das "
            "kein ganzes Zeichen ist. Es wurde entfernt; alle Einträge sind erhalten."_s,
            MessageIcon::Information);
    openInFileManager(outcome.target);
}

bool BackupWindow::endOnMissingFile(const QString& path) {
    return m_seams.dialogs.askYesNo(this, u"Bestätigen"_s,
                                    path + u"  Sicherung abgebrochen oder Dateifehler!"_s);
}

bool BackupWindow::abortRequested() {
    QApplication::processEvents();
    if (!m_abort)
        return false;
    m_abort = false;
    return true;
}

void BackupWindow::progress(int percent) {
    setProgress(percent);
}

void BackupWindow::saved(int index) {
    if (QListWidgetItem* item = m_fileList->item(index))
        item->setText(u"  "_s);
}
