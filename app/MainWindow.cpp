#include "app/MainWindow.h"

#include "law/CancellationRules.h"

#include "app/NoticePeriodDialog.h"
#include "app/PictureStrip.h"
#include "app/TermDialog.h"
#include "app/WindowSet.h"
#include "backup/ui/BackupWindow.h"
#include "common/DateText.h"
#include "common/ProgramConfig.h"
#include "common/TextHelpers.h"
#include "documents/DocumentIndex.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "lists/ContractRows.h"
#include "lists/ui/ContractListWindow.h"
#include "model/RequiredFields.h"
#include "program/ProgramData.h"
#include "program/StartSequence.h"
#include "reminders/CalendarFile.h"
#include "settings/AppSettings.h"
#include "settings/ui/LoginWindow.h"
#include "widgets/ClickableLabel.h"
#include "widgets/Gradient.h"
#include "widgets/ScreenFit.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Kalvenor"_s;
const QString kDefaultExtraLabel = u"Zusatzinfo"_s;
constexpr int kDefaultNoticeDays = 365;
// Longer fields are shown shortened and read-only (a line edit needs seconds for megabytes).
constexpr qsizetype kLongestEditableField = 2'000'000;
constexpr qsizetype kLongFieldPreview = 1000;
// How long "neu gelesen" stays in the message panel.
constexpr int kReloadedMessageMs = 5000;

} // namespace

MainWindow::MainWindow(ContractUseCases& useCases, Seams seams, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_useCases(useCases), m_programData(useCases.data()), m_history(useCases.history()),
      m_paths(m_programData.paths()), m_seams(seams), m_settings(m_programData.settings()),
      m_ui(this), m_data(m_programData.contracts()), m_deadlines(m_ui, m_data, seams, this),
      m_pictures(new PictureStrip(seams.desktop, defaultPictureLinks(), this)) {
    m_pictures->setGeometry(0, MainWindowControls::kGradientTop, MainWindowControls::kGradientLeft,
                            MainWindowControls::kGradientHeight);
    setObjectName(u"TFormLizenz"_s);
    setWindowTitle(kCaption);
    ScreenFit::apply(this, QSize(MainWindowControls::kClientWidth, m_ui.clientHeight()),
                     ScreenFit::Sizing::Fixed);
    // A record counts as changed exactly when the user changed the text of a field: typing,
    // deleting, cutting, pasting, undo and redo; not selecting, copying or moving the cursor.
    for (QLineEdit* edit : m_ui.edits)
        connect(edit, &QLineEdit::textEdited, this, [this] { m_data.setModified(true); });
    connect(m_ui.edit(ContractField::CancelDate), &QLineEdit::textEdited, this,
            [this] { m_deadlines.setCancelDateSource(DeadlineEditor::CancelDateSource::Entered); });
    for (ContractField field : {ContractField::EndDate, ContractField::NoticeDays}) {
        connect(m_ui.edit(field), &QLineEdit::editingFinished, this,
                [this] { m_deadlines.recalcIfBasisChanged(); });
        // While typing, the cancellation date follows as soon as both can be read; a problem is
        // said only when the field is left.
        connect(m_ui.edit(field), &QLineEdit::textEdited, this,
                [this] { m_deadlines.followTyping(); });
    }
    m_deadlines.setProblemChanged([this] { showStatus(); });
    m_reloadedMessage.setSingleShot(true);
    m_reloadedMessage.setInterval(kReloadedMessageMs);
    connect(&m_reloadedMessage, &QTimer::timeout, this, &MainWindow::showStatus);
    connect(&m_data, &ContractBook::changed, this, &MainWindow::contractsChanged);
    connect(&m_data, &ContractBook::changedOnDisk, this, &MainWindow::contractFileChangedOnDisk);
    m_data.setAnswerer([this](ContractBook::Question question) { return answer(question); });
    connect(&m_useCases, &ContractUseCases::historyNotWritten, this, &MainWindow::showFileError);
    // A history that cannot be used is said once as a box, and stays in the message panel.
    connect(&m_history, &HistoryStore::failed, this, [this](const QString& problem) {
        m_seams.dialogs.message(this, kCaption, problem, MessageIcon::Warning);
        showStatus();
    });
    connect(&m_useCases, &ContractUseCases::calendarNotWritten, this,
            [this](const FileResult& written) {
                information(
                    u"Die Kalenderdatei \"%1\" wurde nicht aktualisiert; die Verträge "
                    "sind gespeichert.\n\n%2"_s.arg(CalendarFile::path(m_paths), written.error));
            });
    m_useCases.keepCalendarFileUpdated();
    connect(&m_history, &HistoryStore::changed, this, [this] {
        showStatus();
        historyChanged();
    });
    connectActions();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectActions() {
    connect(m_ui.m_firstButton, &QToolButton::clicked, this, &MainWindow::firstRecord);
    connect(m_ui.m_previousButton, &QToolButton::clicked, this, &MainWindow::previousRecord);
    connect(m_ui.m_nextButton, &QToolButton::clicked, this, &MainWindow::nextRecord);
    connect(m_ui.m_lastButton, &QToolButton::clicked, this, &MainWindow::lastRecord);
    connect(m_ui.ButtonSave, &QToolButton::clicked, this, [this] { SaveRecord(); });
    connect(m_ui.ButtonClear, &QToolButton::clicked, this, &MainWindow::newRecord);
    connect(m_ui.ToolButtonDel, &QToolButton::clicked, this, &MainWindow::deleteRecord);
    connect(m_ui.m_menuButton, &QToolButton::clicked, this, [this] { openMenu(false); });
    connect(m_ui.KeyMenu, &QAction::triggered, this, [this] { openMenu(true); });
    connect(m_ui.KeySave, &QAction::triggered, this, [this] { SaveRecord(); });
    connect(m_ui.MenuBeenden, &QAction::triggered, this, &MainWindow::quit);

    connect(m_ui.m_recalcButton, &QToolButton::clicked, this,
            [this] { m_deadlines.RecalcCancelDate(); });
    connect(m_ui.ButtonCalc, &QToolButton::clicked, this, [this] {
        if (m_windows)
            m_deadlines.extendContract(*m_windows->termDialog());
    });
    connect(m_ui.LabelFrist, &ClickableLabel::clicked, this, [this] {
        if (m_windows)
            m_deadlines.pickNoticePeriod(*m_windows->noticePeriodDialog());
    });
    connectTools();
}

MainWindow::StartResult MainWindow::runStartSequence() {
    m_search.reset();
    m_ui.m_focusSink->setFocus();
    ClearFields();

    // Without its login window a password-guarded start does not go on.
    StartSequence sequence(
        m_programData,
        [this](const QString& password) {
            return m_windows && m_windows->loginWindow()->showModal(password);
        },
        [this](const FileResult& error) { showFileError(error); });
    const StartSequence::Outcome outcome = sequence.run();
    m_mailProgram = outcome.mailProgram;
    if (outcome.contractsRead)
        showLoadedData();
    else
        showStatus();
    // From now on a change by another program (a sync tool) is read within a second.
    if (outcome.result == StartResult::Continue) {
        // A save cut off last time before its history is completed, or said.
        if (const FileResult completed = m_useCases.completeInterruptedSave(); !completed)
            showFileError(completed);
        m_data.watchDisk();
        // Facts another machine's Kalvenor appended come in as well.
        m_history.watch();
        for (const QString& notice : m_history.notices())
            information(notice);
    }
    m_silentDueRequest = outcome.result == StartResult::Continue;
    return outcome.result;
}

void MainWindow::LoadData() {
    const ContractBook::LoadResult loaded = m_data.load();
    if (!loaded.exists)
        return;
    if (!loaded.result) {
        showFileError(loaded.result);
        return;
    }
    showLoadedData();
}

void MainWindow::showLoadedData() {
    ShowLine(m_data.currentLine());
    showStatus();
}

void MainWindow::ShowLine(const QString& line) {
    m_ui.LabelZusatz->setText(kDefaultExtraLabel);
    ContractRecord record = ContractRecord::fromLine(line);
    // A contract whose term ended in a past year is shown moved into this year; a cancelled or
    // ended contract is not moved into the next term.
    const bool rolled = m_useCases.rollIntoThisYear(record, shownFacts());
    m_longFields.clear();
    for (int i = 0; i < ContractRecord::EditFieldCount; ++i)
        showField(i, TrimText(record.fields[i]));
    const QString extraLabel = TrimText(record[ContractField::ExtraLabel]);
    if (!extraLabel.isEmpty())
        m_ui.LabelZusatz->setText(extraLabel);
    m_deadlines.setCancelDateSource(DeadlineEditor::CancelDateSource::Entered);
    m_deadlines.showCancelDateColour();
    showStatus();
    m_deadlines.clearProblem();
    m_deadlines.clearExtended();
    if (rolled)
        m_deadlines.yearRolled();
    m_deadlines.rememberDeadlineBasis();
}

void MainWindow::GetRecord() {
    m_data.setNewRecord(false);
    ShowLine(m_data.currentLine());
}

bool MainWindow::SaveRecord() {
    return saveShownRecord(m_seams.clock.today());
}

bool MainWindow::saveShownRecord(QDate costChangedOn) {
    m_deadlines.recalcIfBasisChanged();
    // What was typed stays in the fields; the message says what is still to be filled in.
    if (const QStringList missing = missingRequiredFields(shownRecord()); !missing.isEmpty()) {
        m_seams.dialogs.message(
            this, kCaption, u"Datensatz unvollständig!\nEs fehlt: %1"_s.arg(missing.join(u", "_s)),
            MessageIcon::Warning);
        return false;
    }
    // A cancellation date that did not follow a mistyped end or notice would be stored as if it
    // did.
    if (const QString problem = m_deadlines.problem(); !problem.isEmpty()) {
        if (!m_seams.dialogs.askYesNo(
                this, kCaption,
                problem + u".\nDer Datensatz wird mit dem bisherigen Kündigungstermin "
                          "gespeichert. Trotzdem speichern?"_s))
            return false;
    }
    // A preset or calculated cancellation date without a contract end is nobody's deadline:
    // it would reach the calendar, the due list and the reminders.
    const bool withoutMadeUpDate = m_deadlines.cancelDateMadeUp();
    ContractRecord saved = shownRecord();
    if (withoutMadeUpDate)
        saved[ContractField::CancelDate].clear();
    const ContractUseCases::SaveResult result =
        m_useCases.saveRecord({saved, m_deadlines.extended(), costChangedOn});
    if (!result.stored) {
        showFileError(result.stored);
        showStatus();
        return false;
    }
    if (result.save == ContractBook::Save::Discarded) {
        // The user let the other program's version stand: that one is shown now.
        GetRecord();
        return true;
    }
    showSaveFollowUps(result);
    m_deadlines.clearExtended();
    showStatus();
    if (withoutMadeUpDate) {
        m_deadlines.dropMadeUpCancelDate();
        information(u"Ohne Vertragsende berechnet Kalvenor keinen Kündigungstermin."_s);
    }
    return true;
}

void MainWindow::showSaveFollowUps(const ContractUseCases::SaveResult& saved) {
    if (const auto& carried = saved.documents) {
        if (!carried->result)
            showFileError(carried->result);
        else if (carried->change == DocumentIndex::KeyChange::BothExist)
            information(u"Unternehmen oder Vertragsnummer wurden geändert. Unter dem neuen Namen "
                        "gibt es schon eine Dokumentliste (\"%1\"): Der Vertrag zeigt jetzt "
                        "diese. Die bisherige Dokumentliste bleibt unverändert in \"%2\"."_s.arg(
                            carried->newFile, carried->oldFile));
    }
    if (!saved.recorded)
        showFileError(saved.recorded);
}

ContractLaw::Facts MainWindow::shownFacts() {
    if (m_data.isNewRecord())
        return {};
    return m_useCases.stateFactsOf(m_data.currentIndex());
}

// A field of many megabytes would keep a line edit busy for seconds and take gigabytes to lay
// out: it is shown shortened and read-only, and stored back unchanged.
void MainWindow::showField(int index, const QString& text) {
    QLineEdit* edit = m_ui.edits[index];
    const bool tooLong = text.size() > kLongestEditableField;
    if (!tooLong && !m_readOnlyTips.contains(index)) {
        edit->setText(text);
        return;
    }
    if (!m_readOnlyTips.contains(index))
        m_readOnlyTips.insert(index, edit->toolTip());
    if (tooLong) {
        m_longFields.insert(index, text);
        edit->setText(text.left(kLongFieldPreview) + u'…');
        edit->setReadOnly(true);
        edit->setToolTip(u"Dieses Feld ist mit %L1 Zeichen zu lang zum Bearbeiten. Es wird "
                         "unverändert gespeichert."_s.arg(text.size()));
        return;
    }
    edit->setReadOnly(false);
    edit->setToolTip(m_readOnlyTips.take(index));
    edit->setText(text);
}

void MainWindow::ClearFields() {
    m_longFields.clear();
    m_deadlines.clearExtended();
    for (int i = 0; i < ContractRecord::EditFieldCount; ++i)
        showField(i, QString());
    m_ui.LabelZusatz->setText(kDefaultExtraLabel);
    m_data.setModified(false);
    const QDate today = m_seams.clock.today();
    m_ui.edit(ContractField::NoticeDays)->setText(QString::number(kDefaultNoticeDays));
    m_ui.edit(ContractField::StartDate)->setText(DateText::format(today));
    m_ui.edit(ContractField::CancelDate)
        ->setText(DateText::format(today.addDays(kDefaultNoticeDays)));
    m_deadlines.setCancelDateSource(DeadlineEditor::CancelDateSource::Preset);
    m_deadlines.showCancelDateColour();
    m_deadlines.clearProblem();
    m_deadlines.rememberDeadlineBasis();
}

bool MainWindow::saveQuestion() {
    m_deadlines.recalcIfBasisChanged();
    if ((m_data.isNewRecord() || m_data.isModified()) && !askToSaveChanges())
        return false;
    m_data.setModified(false);
    return true;
}

void MainWindow::firstRecord() {
    if (m_data.count() == 0)
        return;
    if (!saveQuestion())
        return;
    m_data.setCurrentIndex(0);
    GetRecord();
}

void MainWindow::previousRecord() {
    if (m_data.count() == 0)
        return;
    if (!saveQuestion())
        return;
    if (m_data.currentIndex() < 1) {
        information(u"Erster Datensatz"_s);
        return;
    }
    m_data.setCurrentIndex(m_data.currentIndex() - 1);
    GetRecord();
}

void MainWindow::nextRecord() {
    if (m_data.count() == 0)
        return;
    if (!saveQuestion())
        return;
    if (m_data.currentIndex() >= m_data.count() - 1) {
        information(u"Letzter Datensatz"_s);
        return;
    }
    m_data.setCurrentIndex(m_data.currentIndex() + 1);
    GetRecord();
}

void MainWindow::lastRecord() {
    if (m_data.count() == 0)
        return;
    if (!saveQuestion())
        return;
    m_data.setCurrentIndex(m_data.count() - 1);
    GetRecord();
}

// Unsaved changes of the shown record are dropped without a question. The message panel no
// longer speaks of the record shown before; position and count stay as they were.
void MainWindow::newRecord() {
    m_data.setNewRecord(true);
    m_data.setCurrentIndex(m_data.count());
    ClearFields();
    m_lawMessage.clear();
    m_ui.m_statusBar->setText(MainStatus::Message, statusMessage());
}

void MainWindow::deleteRecord() {
    if (m_data.count() == 0 || m_data.currentIndex() < 0)
        return;
    if (!m_seams.dialogs.askYesNo(this, kCaption, u"Datensatz löschen?"_s))
        return;
    // An unsaved new record stands behind the last line: then nothing is removed, but the file is
    // still written and the first record shown.
    const bool wasUnreadable = m_data.isUnreadable();
    if (const FileResult removed = m_useCases.deleteRecord(m_data.currentIndex()); !removed) {
        showFileError(removed);
        // A file that could be read at last is shown as it is; nothing was removed from it.
        if (wasUnreadable && !m_data.isUnreadable())
            showReadAgain();
        return;
    }
    m_data.setNewRecord(false);
    if (m_data.count() == 0) {
        ClearFields();
        showStatus();
        return;
    }
    m_data.setCurrentIndex(0);
    LoadData();
    m_data.setModified(false);
}

void MainWindow::quit() {
    if (!mayQuitDuringBackup())
        return;
    m_deadlines.recalcIfBasisChanged();
    if ((m_data.isNewRecord() || m_data.isModified()) && !askToSaveChanges())
        return;
    m_data.setModified(false);
    close();
}

void MainWindow::openMenu(bool fromKeyboard) {
    m_ui.m_mainMenu->popup(frameGeometry().topLeft() + QPoint(300, 55));
    // Opened by a key, the first entry is marked, so that the arrow keys and Enter go on.
    if (fromKeyboard && !m_ui.m_mainMenu->actions().isEmpty())
        m_ui.m_mainMenu->setActiveAction(m_ui.m_mainMenu->actions().constFirst());
}

void MainWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// "Ja" with a record that cannot be stored (incomplete, a date problem declined, a failed
// write) keeps it shown with what was typed: the caller does not move on.
bool MainWindow::askToSaveChanges() {
    if (!m_seams.dialogs.askYesNo(this, kCaption, u"Änderungen speichern?"_s))
        return true;
    return SaveRecord();
}

// A backup that runs when the program is to end: the user decides whether to abort it. The
// program then ends once the run has finished.
bool MainWindow::mayQuitDuringBackup() {
    BackupWindow* backup = m_windows ? m_windows->backupWindowIfBuilt() : nullptr;
    if (!backup || !backup->isRunning())
        return true;
    if (backup->askToAbortAndClose())
        m_quitAfterBackup = true;
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayQuitDuringBackup()) {
        event->ignore();
        return;
    }
    m_deadlines.recalcIfBasisChanged();
    if (m_data.isModified() && !askToSaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Gradient::paintVertical(
        painter, QRect(MainWindowControls::kGradientLeft, MainWindowControls::kGradientTop,
                       MainWindowControls::kGradientWidth, MainWindowControls::kGradientHeight));
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!m_centred && screen()) {
        m_centred = true;
        const QRect desktop = screen()->availableGeometry();
        move(desktop.center() - rect().center());
    }
    QWidget::showEvent(event);
}

void MainWindow::showStatus() {
    // An empty list has no shown record: "0 von 0" rather than "1 von 0".
    const int position = m_data.count() == 0 ? 0 : m_data.currentIndex() + 1;
    m_ui.m_statusBar->setText(MainStatus::Position, QString::number(position));
    m_ui.m_statusBar->setText(MainStatus::Count, QString::number(m_data.count()));
    m_lawMessage = lawMessage();
    m_ui.m_statusBar->setText(MainStatus::Message, statusMessage());
}

QString MainWindow::lawMessage() {
    const int index = m_data.currentIndex();
    if (m_data.isNewRecord() || index < 0 || index >= m_data.count())
        return {};
    const ContractRecord record = ContractRecord::fromLine(m_data.lines().line(index));
    const ContractLaw::Facts facts = shownFacts();
    // A cancelled or ended contract: its state instead of what the law would still allow.
    if (const ContractLife::State state =
            ContractLife::stateOf(facts.course, m_seams.clock.today());
        !state.runs()) {
        const QString text = state.text();
        return text.left(1).toUpper() + text.mid(1);
    }
    return ContractLaw::earlierEndMessage(
        ContractLaw::assess(record, facts, m_seams.clock.today()));
}

QString MainWindow::statusMessage() const {
    if (m_data.isUnreadable())
        return u"Vertragsdatei nicht lesbar – Kalvenor schreibt sie nicht"_s;
    if (m_data.isDeletedOnDisk())
        return u"Vertragsdatei wurde gelöscht – Kalvenor schreibt sie beim nächsten Speichern "
               "neu"_s;
    if (m_reloadedMessage.isActive())
        return u"Vertragsdatei wurde außerhalb von Kalvenor geändert und neu gelesen"_s;
    if (!m_deadlines.problem().isEmpty())
        return m_deadlines.problem();
    if (!m_history.problem().isEmpty())
        return u"Verlauf ausgeschaltet – die Verlaufsdatei lässt sich nicht verwenden"_s;
    if (m_lawMessage.isEmpty()) {
        if (const qsizetype orphans = m_history.orphanCount(); orphans > 0)
            return u"%1 Verläufe ohne Vertrag – in der Vertragsakte zuordnen"_s.arg(orphans);
    }
    return m_lawMessage;
}

bool MainWindow::autoExtend() const {
    return m_programData.autoExtend();
}

bool MainWindow::answer(ContractBook::Question question) {
    // Whatever the user does with the box, no answer is the answer that loses nothing.
    return m_seams.dialogs.askWithSafeAnswer(this, kCaption, ContractBook::questionText(question),
                                             ContractBook::safeAnswer(question));
}

void MainWindow::contractFileChangedOnDisk(ContractBook::Disk disk) {
    if (disk == ContractBook::Disk::Reloaded) {
        m_reloadedMessage.start();
        // The shown contract is kept by the book; typed changes stay in the fields.
        if (!m_data.isNewRecord() && !m_data.isModified()) {
            if (m_data.count() == 0) {
                m_data.setNewRecord(true);
                m_data.setCurrentIndex(0);
                ClearFields();
            } else {
                GetRecord();
            }
        }
    }
    showStatus();
}

void MainWindow::showReadAgain() {
    // What the user typed while nothing could be read is kept to be saved as a new contract.
    if (m_data.isModified()) {
        m_data.setNewRecord(true);
        m_data.setCurrentIndex(m_data.count());
        showStatus();
        return;
    }
    m_data.setCurrentIndex(0);
    GetRecord();
}

void MainWindow::showFileError(const FileResult& result) {
    showError(m_seams.dialogs, this, result);
}

void MainWindow::information(const QString& text) {
    m_seams.dialogs.message(this, kCaption, text, MessageIcon::Information);
}

ContractRecord MainWindow::shownRecord() const {
    ContractRecord record;
    for (int i = 0; i < ContractRecord::EditFieldCount; ++i)
        record.fields[i] = m_longFields.value(i, m_ui.edits[i]->text());
    record[ContractField::ExtraLabel] = m_ui.LabelZusatz->text();
    return record;
}
