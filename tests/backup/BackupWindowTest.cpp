#include "backup/ui/BackupWindow.h"
#include "backup/ui/HistoryWindow.h"
#include "backup/ui/RestoreNotice.h"
#include "common/ProgramConfig.h"
#include "common/TextFile.h"
#include "settings/SettingsFile.h"
#include "settings/ui/SettingsWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ZipFixtures.h"
#include "widgets/StatusPanels.h"

#include "history/HistoryStore.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Acts once inside the next run of the backup window, which lets events through between files
// (the run also lets them through once just before it starts).
void duringTheRun(BackupWindow* backup, std::function<void()> act, int tries = 1000) {
    QMetaObject::invokeMethod(
        backup,
        [backup, act, tries] {
            if (backup->isRunning())
                act();
            else if (tries > 0)
                duringTheRun(backup, act, tries - 1);
            else
                ADD_FAILURE() << "no run started";
        },
        Qt::QueuedConnection);
}

class BackupWindowTest : public MainWindowFixture {
  protected:
    BackupWindowTest() {
        clock.set(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)));
        writeContractFile("Stadtwerke;;s@x.de\r\n");
        QDir().mkpath(dataDir() + u"belege/tief"_s);
        writeWholeFile(dataDir() + u"belege/x.pdf"_s, "%PDF");
        writeWholeFile(dataDir() + u"belege/tief/nie.pdf"_s, "nie");
        QDir().mkpath(backupDir());
    }
    QString backupDir() const { return m_folder.path(u"sicherung/"_s); }
    QString archive() const { return backupDir() + u"lumbackup20240131.zip"_s; }
    BackupWindow& backup() { return *windows().backupWindow(); }

    // The backup window as the settings window opens it, with the backup folder typed in.
    void withBackupWindow(std::function<void(BackupWindow*)> act) {
        whenModalShown<SettingsWindow>([act, this](SettingsWindow* ini) {
            whenModalShown<BackupWindow>([act, this](BackupWindow* b) {
                control<QLineEdit>(*b, "EditZielDir")->setText(backupDir());
                act(b);
                if (b->isVisible())
                    QTest::mouseClick(control<QPushButton>(*b, "ButtonClose"), Qt::LeftButton);
            });
            QTest::mouseClick(control<QToolButton>(*ini, "SpeedButton1"), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(*ini, "ButtonClose"), Qt::LeftButton);
        });
        control<QAction>(window(), "MenuEinstellungen")->trigger();
    }
};

TEST_F(BackupWindowTest, PackedBackupFromTheSettingsWindow) {
    start();
    dialogs.textAnswers = {u"lumbackup20240131.zip"_s};
    withBackupWindow([this](BackupWindow* b) {
        EXPECT_EQ(b->windowTitle(), u"Backup/Restore"_s);
        EXPECT_EQ(control<QLineEdit>(*b, "EditDir")->text(), dataDir());
        EXPECT_EQ(control<QLabel>(*b, "LabelDatum")->text(), u"31.01.2024"_s);
        EXPECT_EQ(control<QLabel>(*b, "LabelCount")->text(), u"2 Elemente"_s);
        EXPECT_TRUE(control<QCheckBox>(*b, "CheckBox1")->isChecked());
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
        EXPECT_EQ(dialogs.presets, QStringList{u"lumbackup20240131.zip"_s});
        EXPECT_EQ(control<QLabel>(*b, "Label4")->text(), u"2 Datei(en) gesichert"_s);
        EXPECT_EQ(control<QLabel>(*b, "LabelCount")->text(), u"0 Elemente"_s);
        EXPECT_EQ(control<StatusPanels>(*b, "StatusBar1")->text(1), archive());
        // A path longer than the bar is cut in the middle, its file name still there.
        const QString deep = u"/home/anna/Sicherungen/Externe Festplatte/Kalvenor/"_s.repeated(3) +
                             u"lumbackup20240131.zip"_s;
        control<StatusPanels>(*b, "StatusBar1")->setText(1, deep);
        const QString shown = control<StatusPanels>(*b, "StatusBar1")->shownText(1);
        EXPECT_TRUE(shown.contains(u'…') && shown.endsWith(u".zip"_s)) << shown.toStdString();
        EXPECT_LT(control<StatusPanels>(*b, "StatusBar1")->fontMetrics().horizontalAdvance(shown),
                  control<StatusPanels>(*b, "StatusBar1")->width());
    });
    const auto entries = ZipFixtures::readArchive(archive());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, u"belege/x.pdf"_s);
    EXPECT_EQ(readWholeFile(dataDir() + u"backhist.dat"_s),
              (u"31.01.2024 14:05:09 | "_s + archive() + u"\r\n"_s).toUtf8());
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_folder.path(u"sicherung"_s))});
    // The settings window stored the backup folder at once, although it was left with "Close".
    EXPECT_EQ(ReadSettings(settingsFile(), "kRamfolpesu").line(7), backupDir());
}

TEST_F(BackupWindowTest, PlainBackupAsksAndCopies) {
    start();
    dialogs.yesNoAnswers = {true};
    withBackupWindow([](BackupWindow* b) {
        control<QCheckBox>(*b, "CheckBox1")->setChecked(false);
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts(), QStringList{u"Backup starten?"_s});
    EXPECT_EQ(readWholeFile(backupDir() + u"belege/x.pdf"_s), QByteArray("%PDF"));
    EXPECT_TRUE(readWholeFile(dataDir() + u"backhist.dat"_s)
                    .endsWith((u"| "_s + backupDir() + u"\r\n"_s).toUtf8()));
    EXPECT_FALSE(
        ProgramConfig(paths.configFile).packFiles()); // kept for the next run of the program
}

TEST_F(BackupWindowTest, MissingFileQuestionAndRemovedEntries) {
    start();
    dialogs.textAnswers = {u"a.zip"_s};
    dialogs.yesNoAnswers = {false, false};
    withBackupWindow([this](BackupWindow* b) {
        control<QListWidget>(*b, "ListBox1")
            ->item(0)
            ->setSelected(true); // kalvenor.csv leaves the list: not counted as failed
        QTest::mouseClick(control<QToolButton>(*b, "SpeedButton3"), Qt::LeftButton);
        QFile::remove(dataDir() + u"belege/x.pdf"_s);
        control<QListWidget>(*b, "ListBox1")->addItem(dataDir() + u"weg.dat"_s);
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts().mid(1, 2),
              QStringList({dataDir() + u"belege/x.pdf  Sicherung abgebrochen oder Dateifehler!"_s,
                           dataDir() + u"weg.dat  Sicherung abgebrochen oder Dateifehler!"_s}));
    EXPECT_EQ(dialogs.texts().last(), u"2 Sicherung abgebrochen oder Dateifehler!"_s);
}

TEST_F(BackupWindowTest, AbortNewAndEmptyTarget) {
    start();
    withBackupWindow([this](BackupWindow* b) {
        control<QCheckBox>(*b, "CheckBox1")->setChecked(false);
        dialogs.yesNoAnswers = {true};
        QTimer::singleShot(0, b, [b] {
            QTest::mouseClick(control<QToolButton>(*b, "ToolButton11"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
        EXPECT_EQ(dialogs.texts().last(),
                  u"Die Sicherung wurde abgebrochen. 0 von 2 Datei(en) wurden gesichert."_s);
        EXPECT_FALSE(QFileInfo::exists(dataDir() + u"backhist.dat"_s));

        control<QLineEdit>(*b, "EditZielDir")->clear();
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
        EXPECT_EQ(dialogs.texts().last(),
                  u"Keine Datei(en) oder kein Backupverzeichnis ausgewählt!"_s);

        QTest::mouseClick(control<QToolButton>(*b, "ToolButton1"), Qt::LeftButton);
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
        EXPECT_EQ(dialogs.texts().last(), u"Verzeichnis nicht gefunden"_s);
        EXPECT_EQ(dialogs.shown.last().icon, MessageIcon::Error);
    });
}

// Esc or the close box during a run: the user decides whether the run stops; the window never
// vanishes while the run goes on. An aborted packed run writes no archive and says so.
TEST_F(BackupWindowTest, ClosingDuringARunAsksAndAbortsOnYes) {
    start();
    const QString noArchive =
        u"Die Sicherung wurde abgebrochen. Es wurde kein Archiv geschrieben: das Archiv entsteht "
        "erst am Ende der Sicherung als Ganzes, ein Abbruch verwirft es vollständig."_s;
    dialogs.textAnswers = {u"lumbackup20240131.zip"_s, u"lumbackup20240131.zip"_s};
    dialogs.yesNoAnswers = {false, true};
    bool visibleAfterNo = false;
    bool visibleAfterYes = true;
    // click() runs the backup at once, so the timer fires inside the run.
    withBackupWindow([&](BackupWindow* b) {
        duringTheRun(b, [b] { QTest::keyClick(b, Qt::Key_Escape); });
        control<QToolButton>(*b, "ToolButton6")->click();
        visibleAfterNo = b->isVisible();
        EXPECT_TRUE(QFileInfo::exists(archive()));
        QFile::remove(archive());
    });
    withBackupWindow([&](BackupWindow* b) {
        duringTheRun(b, [b] { b->close(); });
        control<QToolButton>(*b, "ToolButton6")->click();
        visibleAfterYes = b->isVisible();
    });
    EXPECT_TRUE(visibleAfterNo);
    EXPECT_FALSE(visibleAfterYes);
    EXPECT_EQ(dialogs.texts().filter(u"Backup abbrechen?"_s).size(), 2);
    EXPECT_EQ(dialogs.texts().last(), noArchive);
    EXPECT_FALSE(QFileInfo::exists(archive()));
    // Only the first run, which went on, has its history line.
    EXPECT_EQ(readWholeFile(dataDir() + u"backhist.dat"_s).count('\n'), 1);
}

// Found by fuzzing: a UTF-16 history that ended in a single byte kept it before the new line,
// which shifted that line and every later one by a byte. The byte goes, and the window says so.
TEST_F(BackupWindowTest, AHistoryEndingInAnOddByteLosesItAndTheWindowSaysSo) {
    const QString history = dataDir() + u"backhist.dat"_s;
    const QString earlier = u"30.01.2024 10:00:00 | /sicherung/März.zip"_s;
    writeWholeFile(history, QByteArray("\xFF\xFE", 2) +
                                QStringEncoder(QStringConverter::Utf16LE)(earlier + u"\r\n"_s) +
                                'x');
    start();
    dialogs.textAnswers = {u"lumbackup20240131.zip"_s};
    withBackupWindow([](BackupWindow* b) {
        QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts().filter(u"endete mit einem einzelnen Byte"_s).size(), 1)
        << dialogs.texts().join(u" / "_s).toStdString();
    const TextFile::ReadResult read = TextFile::read(history);
    EXPECT_EQ(read.lines.encoding(), TextEncoding::Utf16LeBom);
    EXPECT_EQ(read.lines.lines(), QStringList({earlier, u"31.01.2024 14:05:09 | "_s + archive()}));
    EXPECT_FALSE(read.lines.oddByteDropped());
}

// Quitting the program during a run asks the same; Yes aborts, lets the run end and then quits.
TEST_F(BackupWindowTest, QuittingDuringARunAbortsAndEndsTheProgramOnYes) {
    start();
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort);
        QSignalSpy closed(&window(), &MainWindow::closed);
        dialogs.textAnswers = {u"lumbackup20240131.zip"_s};
        dialogs.yesNoAnswers = {abort};
        withBackupWindow([this](BackupWindow* b) {
            duringTheRun(b, [this] { window().close(); });
            control<QToolButton>(*b, "ToolButton6")->click();
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts().contains(u"Backup abbrechen?"_s), true);
        EXPECT_EQ(closed.count(), abort ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(archive()), !abort);
        QFile::remove(archive());
        dialogs.shown.clear();
    }
}

TEST_F(BackupWindowTest, RestoreUnpacksShowsTheNoticeAndRestartsAfterLettingGo) {
    ZipFixtures::writeArchive(archive(),
                              {{"kalvenor.csv", "Neu;;n@x.de\r\n"}, {"belege/y.pdf", "%PDF-y"}});
    writeWholeFile(dataDir() + u"tmp.acc"_s, "alt");
    start();
    int restartsWhenReleased = -1;
    windows().restoreNotice()->setBeforeRestart([&] { restartsWhenReleased = desktop.restarts; });
    dialogs.yesNoAnswers = {true};
    dialogs.fileAnswers = {{archive()}};
    withBackupWindow([](BackupWindow* b) {
        whenModalShown<RestoreNotice>([](RestoreNotice* notice) {
            EXPECT_EQ(notice->windowTitle(), u"Restore"_s);
            EXPECT_EQ(control<QLabel>(*notice, "Label1")->text(), u"Daten wiederhergestellt."_s);
            EXPECT_EQ(control<QLabel>(*notice, "Label2")->text(),
                      u"Das Programm wird neu gestartet!"_s);
            QTest::mouseClick(control<QPushButton>(*notice, "SpeedButton1"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QToolButton>(*b, "ButtonRestore"), Qt::LeftButton);
        EXPECT_EQ(control<QLabel>(*b, "Label4")->text(), u"Daten wiederhergestellt"_s);
    });
    EXPECT_EQ(dialogs.shown[0].caption, u"Quendrik"_s);
    EXPECT_EQ(readWholeFile(contractFile()), QByteArray("Neu;;n@x.de\r\n"));
    EXPECT_EQ(readWholeFile(dataDir() + u"belege/y.pdf"_s), QByteArray("%PDF-y"));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + u"tmp.acc"_s));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + u"lumbackup20240131.zip"_s));
    EXPECT_EQ(restartsWhenReleased, 0);
    EXPECT_EQ(desktop.restarts, 1);
    EXPECT_EQ(endedWith, 0);
}

TEST_F(BackupWindowTest, RestoreAnsweredNoChangesNothing) {
    start();
    dialogs.yesNoAnswers = {false};
    withBackupWindow([](BackupWindow* b) {
        QTest::mouseClick(control<QToolButton>(*b, "ButtonRestore"), Qt::LeftButton);
        EXPECT_EQ(control<QListWidget>(*b, "ListBox1")->count(), 0);
        EXPECT_EQ(control<QLabel>(*b, "LabelCount")->text(), u"0 Elemente"_s);
    });
    EXPECT_EQ(desktop.restarts, 0);
    EXPECT_EQ(readWholeFile(contractFile()), QByteArray("Stadtwerke;;s@x.de\r\n"));
}

TEST_F(BackupWindowTest, HistoryWindowFindsSavesAndEmpties) {
    start();
    withBackupWindow([this](BackupWindow* b) {
        control<QAction>(*b, "MenuHistorie")->trigger();
        EXPECT_EQ(dialogs.texts(), QStringList{u"Backup-Historie nicht gefunden"_s});
        writeWholeFile(
            dataDir() + u"backhist.dat"_s,
            "30.01.2024 10:00:00 | /s/Alt.zip\r\n31.01.2024 14:05:09 | /s/lumbackup.zip\r\n");
        dialogs.textAnswers = {u"ZIP"_s, u"fehlt"_s};
        whenModalShown<HistoryWindow>([this](HistoryWindow* history) {
            EXPECT_EQ(history->windowTitle(), u"History"_s);
            EXPECT_EQ(control<StatusPanels>(*history, "StatusBar1")->text(0), u"31.01.2024"_s);
            QTest::mouseClick(control<QToolButton>(*history, "ButtonFind"), Qt::LeftButton);
            EXPECT_EQ(control<QPlainTextEdit>(*history, "Memo1")->textCursor().selectedText(),
                      u"zip"_s);
            EXPECT_EQ(control<QPlainTextEdit>(*history, "Memo1")->textCursor().selectionStart(),
                      29);
            QApplication::setActiveWindow(history);
            QTest::keyClick(control<QPlainTextEdit>(*history, "Memo1"), Qt::Key_F3);
            EXPECT_EQ(control<QPlainTextEdit>(*history, "Memo1")->textCursor().selectionStart(),
                      30 + 38);
            QTest::mouseClick(control<QToolButton>(*history, "ButtonFind"), Qt::LeftButton);
            EXPECT_EQ(dialogs.texts().last(), u"fehlt nicht gefunden"_s);
            QTest::mouseClick(control<QToolButton>(*history, "ButtonClear"), Qt::LeftButton);
            QTest::mouseClick(control<QToolButton>(*history, "ButtonSave"), Qt::LeftButton);
            QTest::mouseClick(control<QToolButton>(*history, "ButtonQuit"), Qt::LeftButton);
        });
        control<QAction>(*b, "MenuHistorie")->trigger();
    });
    EXPECT_EQ(readWholeFile(dataDir() + u"backhist.dat"_s), QByteArray());
}

TEST_F(BackupWindowTest, HelpKeyAsksForTopicTwenty) {
    start();
    withBackupWindow([this](BackupWindow* b) {
        QApplication::setActiveWindow(b);
        QTest::keyClick(control<QListWidget>(*b, "ListBox1"), Qt::Key_F1);
        EXPECT_EQ(help.topics, QList<HelpTopic>{HelpTopic::Backup});
    });
}

} // namespace

namespace {

// The history's logs go into a backup as they lie, and come back only from one; an old store in
// a backup is brought back only when Kalvenor can take it over.
class BackupHistoryTest : public BackupWindowTest {
  protected:
    static ContractIdentity stadtwerke() { return {u"Stadtwerke"_s, QString(), 1}; }
    QString logFolder() const { return dataDir() + HistoryStore::logFolderName() + u'/'; }
    // This machine's log: its name in the data folder, and its bytes.
    std::pair<QString, QByteArray> ownLog() const {
        const QFileInfoList logs = QDir(logFolder()).entryInfoList(QDir::Files);
        if (logs.size() != 1)
            return {};
        return {HistoryStore::logFolderName() + u'/' + logs.first().fileName(),
                readWholeFile(logs.first().filePath())};
    }
    QString concluded() {
        return history().attribute(stadtwerke(), u"Vertragsschluss"_s).value_or(QString());
    }
    void restoreFrom(const QString& picked) {
        dialogs.yesNoAnswers = {true};
        dialogs.fileAnswers = {{picked}};
        withBackupWindow([](BackupWindow* b) {
            whenModalShown<RestoreNotice>([](RestoreNotice* notice) {
                QTest::mouseClick(control<QPushButton>(*notice, "SpeedButton1"), Qt::LeftButton);
            });
            QTest::mouseClick(control<QToolButton>(*b, "ButtonRestore"), Qt::LeftButton);
        });
    }
};

TEST_F(BackupHistoryTest, ABackupCarriesTheHistoryLogs) {
    start();
    ASSERT_TRUE(history().setAttribute(stadtwerke(), u"Vertragsschluss"_s, u"2020-01-01"_s).ok);
    const auto [name, bytes] = ownLog();
    ASSERT_FALSE(name.isEmpty());
    for (const bool pack : {true, false}) {
        if (pack)
            dialogs.textAnswers = {u"lumbackup20240131.zip"_s};
        else
            dialogs.yesNoAnswers = {true};
        withBackupWindow([pack](BackupWindow* b) {
            control<QCheckBox>(*b, "CheckBox1")->setChecked(pack);
            QTest::mouseClick(control<QToolButton>(*b, "ToolButton6"), Qt::LeftButton);
        });
        QByteArray saved;
        if (pack) {
            for (const auto& entry : ZipFixtures::readArchive(archive())) {
                if (entry.name == name)
                    saved = entry.content;
            }
        } else {
            saved = readWholeFile(backupDir() + name);
        }
        EXPECT_EQ(saved, bytes) << pack;
        // What was saved is a history that reads on its own.
        TempFolder elsewhere;
        QDir().mkpath(elsewhere.path(HistoryStore::logFolderName()));
        writeWholeFile(elsewhere.path(name), saved);
        HistoryStore copy(elsewhere.path(HistoryStore::fileName()), nullptr,
                          HistoryStore::Access::ReadOnly);
        EXPECT_EQ(copy.attribute(stadtwerke(), u"Vertragsschluss"_s), u"2020-01-01"_s) << pack;
        dialogs.shown.clear();
    }
}

TEST_F(BackupHistoryTest, ARestoreBringsTheHistoryBackAndRefusesABadOldStore) {
    start();
    ASSERT_TRUE(history().setAttribute(stadtwerke(), u"Vertragsschluss"_s, u"2019-09-09"_s).ok);
    const auto [name, saved] = ownLog();
    ASSERT_TRUE(history().setAttribute(stadtwerke(), u"Vertragsschluss"_s, u"2024-02-02"_s).ok);
    ZipFixtures::writeArchive(archive(), {{"kalvenor.csv", "Stadtwerke;;s@x.de\r\n"},
                                          {name.toUtf8(), saved}});
    restoreFrom(archive());
    history().refresh();
    EXPECT_EQ(concluded(), u"2019-09-09"_s);
    // Recorded on after the restore, into the log as it was brought back.
    ASSERT_TRUE(history().setAttribute(stadtwerke(), u"Vertragsschluss"_s, u"2021-01-01"_s).ok);
    EXPECT_TRUE(ownLog().second.startsWith(saved));
    EXPECT_EQ(concluded(), u"2021-01-01"_s);

    // A damaged old store, in an archive or picked as a file: refused, said, none in the folder.
    const QByteArray damaged = QByteArray("kein SQLite hier") + QByteArray(4080, 'x');
    ZipFixtures::writeArchive(archive(), {{"kalvenor-verlauf.sqlite", damaged}});
    const QString plain = backupDir() + HistoryStore::fileName();
    writeWholeFile(plain, damaged);
    for (const QString& picked : {archive(), plain}) {
        dialogs.shown.clear();
        restoreFrom(picked);
        bool said = false;
        for (const auto& shown : dialogs.shown)
            said = said || shown.text.startsWith(u"Der Verlauf aus der Sicherung wurde nicht "
                                                 "übernommen; der bisherige bleibt."_s);
        EXPECT_TRUE(said) << picked.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dataDir() + HistoryStore::fileName()))
            << picked.toStdString();
        EXPECT_EQ(concluded(), u"2021-01-01"_s);
    }

    // A log that is none, or a file in the log folder without a machine's name: refused.
    const struct {
        QByteArray name;
        QByteArray content;
    } hostile[] = {
        {name.toUtf8(), "kein Verlauf\nnur Text\n"},
        {"verlauf/notiz.log", saved},
    };
    for (const auto& entry : hostile) {
        dialogs.shown.clear();
        ZipFixtures::writeArchive(archive(), {{entry.name, entry.content}});
        restoreFrom(archive());
        bool said = false;
        for (const auto& shown : dialogs.shown)
            said = said || shown.text.startsWith(u"Der Verlauf aus der Sicherung wurde nicht "
                                                 "übernommen; der bisherige bleibt."_s);
        EXPECT_TRUE(said) << entry.name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dataDir() + u"verlauf/notiz.log"_s));
        history().refresh();
        EXPECT_EQ(concluded(), u"2021-01-01"_s) << entry.name.toStdString();
    }
}

} // namespace
