#include "history/ui/ContractDossierWindow.h"

#include "app/MainWindowControls.h"
#include "app/WindowSet.h"
#include "costs/ui/CostWindow.h"
#include "documents/DocumentIndex.h"
#include "history/HistoryStore.h"
#include "history/ui/CourseEventDialog.h"
#include "history/ui/PriceLetterDialog.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class ContractDossierWindowTest : public MainWindowFixture {
  protected:
    static constexpr const char* kContracts = "Stadtwerke;;s@x.de;;;Strom;;;;;;;;;S-1;;;\r\n"
                                              "Telefon AG;;t@x.de;;;Handy;;;;;;;;;T-2;;;\r\n";
    ContractDossierWindow* openDossier() {
        control<QAction>(window(), "MenuVertragsakte")->trigger();
        return windows().dossierWindow();
    }
    static QStringList column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(column));
        return texts;
    }
    static ContractIdentity stadtwerke() { return {u"Stadtwerke"_s, u"S-1"_s, 1}; }
    QString storePath() const { return dataDir() + HistoryStore::fileName(); }
};

TEST_F(ContractDossierWindowTest, ShowsAndKeepsTheDateOfConclusionAndTheEventsNewestFirst) {
    writeContractFile(kContracts);
    start();
    ASSERT_TRUE(history()
                    .addEvent(stadtwerke(), {.day = QDate(2026, 3, 1),
                                             .note = u"von 40 € auf 45 €"_s,
                                             .document = u"/tmp/preisbrief.pdf"_s,
                                             .unknownKind = u"Preiserhöhung"_s})
                    .ok);
    ASSERT_TRUE(
        history().addEvent(stadtwerke(), {.kind = EventKind::Sent, .day = QDate(2026, 11, 2)}).ok);
    ContractDossierWindow* dossier = openDossier();
    ASSERT_TRUE(dossier->isVisible());
    EXPECT_EQ(dossier->windowTitle(), u"Vertragsakte"_s);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelContract")->text(),
              u"Stadtwerke – Vertragsnummer S-1"_s);
    EXPECT_FALSE(control<QLabel>(*dossier, "LabelProblem")->isVisible());
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 0),
              (QStringList{u"02.11.2026"_s, u"01.03.2026"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1),
              (QStringList{u"Kündigung versendet"_s, u"Preiserhöhung: von 40 € auf 45 €"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 2),
              (QStringList{QString(), u"preisbrief.pdf"_s}));

    // A double click opens the event's document through the desktop.
    QTreeWidgetItem* letter = control<QTreeWidget>(*dossier, "ListEvents")->topLevelItem(1);
    control<QTreeWidget>(*dossier, "ListEvents")->setCurrentItem(letter);
    emit control<QTreeWidget>(*dossier, "ListEvents")->itemDoubleClicked(letter, 0);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(u"/tmp/preisbrief.pdf"_s));

    // The date of conclusion: a wrong one is said, a right one kept for the next opening.
    control<QLineEdit>(*dossier, "EditConcluded")->setText(u"31.02.2024"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Bitte den Vertragsschluss als Datum angeben (TT.MM.JJJJ)."_s);
    control<QLineEdit>(*dossier, "EditConcluded")->setText(u"15.3.2024"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(*dossier, "EditConcluded")->text(), u"15.03.2024"_s);
    dossier->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dossier));
    QTest::keyClick(control<QTreeWidget>(*dossier, "ListEvents"), Qt::Key_Escape);
    EXPECT_FALSE(dossier->isVisible());
    EXPECT_EQ(history().attribute(stadtwerke(), u"Vertragsschluss"_s), u"2024-03-15"_s);

    // Another contract has its own dossier.
    click("ButtonNext");
    dossier = openDossier();
    EXPECT_EQ(control<QLabel>(*dossier, "LabelContract")->text(),
              u"Telefon AG – Vertragsnummer T-2"_s);
    EXPECT_TRUE(control<QLineEdit>(*dossier, "EditConcluded")->text().isEmpty());
    EXPECT_EQ(control<QTreeWidget>(*dossier, "ListEvents")->topLevelItemCount(), 0);
    dossier->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dossier));
    QTest::keyClick(control<QTreeWidget>(*dossier, "ListEvents"), Qt::Key_F1);
    ASSERT_EQ(help.topics.size(), 1);
    EXPECT_EQ(help.topics[0], HelpTopic::Dossier);
}

// A long history opens at its newest 200 events; "Ältere anzeigen" adds the next 200 and goes
// once there are no older ones.
TEST_F(ContractDossierWindowTest, ALongHistoryShowsItsNewestEventsAndOlderOnesOnAsking) {
    writeContractFile(kContracts);
    start();
    ASSERT_TRUE(
        history()
            .inOneTransaction([&] {
                for (int n = 0; n < 300; ++n) {
                    if (!history().addEvent(stadtwerke(), {.kind = EventKind::LetterWritten,
                                                           .day = QDate(2025, 1, 1).addDays(n),
                                                           .note = u"Nr. %1"_s.arg(n)}))
                        return false;
                }
                return true;
            })
            .ok);
    ContractDossierWindow* dossier = openDossier();
    auto* list = control<QTreeWidget>(*dossier, "ListEvents");
    auto* older = control<QPushButton>(*dossier, "ButtonOlderEvents");
    ASSERT_EQ(list->topLevelItemCount(), 200);
    EXPECT_EQ(list->topLevelItem(0)->text(1), u"Kündigungsschreiben erstellt: Nr. 299"_s);
    EXPECT_EQ(list->topLevelItem(199)->text(1), u"Kündigungsschreiben erstellt: Nr. 100"_s);
    EXPECT_EQ(older->text(), u"Ältere &anzeigen"_s);
    ASSERT_TRUE(older->isVisible());

    QTest::mouseClick(older, Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 300);
    EXPECT_EQ(list->topLevelItem(200)->text(1), u"Kündigungsschreiben erstellt: Nr. 99"_s);
    EXPECT_EQ(list->topLevelItem(299)->text(0), u"01.01.2025"_s);
    EXPECT_FALSE(older->isVisible()) << "nothing older is left";

    // An event recorded meanwhile keeps what is shown, and the next contract starts anew.
    ASSERT_TRUE(
        history().addEvent(stadtwerke(), {.kind = EventKind::Sent, .day = QDate(2026, 11, 2)}).ok);
    EXPECT_EQ(list->topLevelItemCount(), 301);
    EXPECT_EQ(list->topLevelItem(0)->text(0), u"02.11.2026"_s);
    dossier->close();
    openDossier();
    EXPECT_EQ(list->topLevelItemCount(), 200);
    EXPECT_TRUE(older->isVisible());
}

TEST_F(ContractDossierWindowTest, TheHistoryFollowsASaveWithANewNumberAndADelete) {
    writeContractFile(kContracts);
    start();
    ASSERT_TRUE(history().setAttribute(stadtwerke(), u"Vertragsschluss"_s, u"2020-01-01"_s).ok);
    field(ContractField::ContractNo)->clear();
    typeInto(ContractField::ContractNo, u"S-9"_s);
    click("ButtonSave");
    EXPECT_EQ(history().attribute({u"Stadtwerke"_s, u"S-9"_s, 1}, u"Vertragsschluss"_s),
              u"2020-01-01"_s);
    dialogs.yesNoAnswers = {true};
    click("ToolButtonDel");
    EXPECT_TRUE(history().identities().isEmpty());
}

TEST_F(ContractDossierWindowTest, AHistoryWithoutContractIsListedAndCanBeAssignedOrDeleted) {
    writeContractFile(kContracts);
    start();
    // Renamed outside Kalvenor: the rows under the old name match no contract.
    ASSERT_TRUE(
        history()
            .setAttribute({u"Stadtwerke Alt"_s, u"S-1"_s, 1}, u"Vertragsschluss"_s, u"2019-05-01"_s)
            .ok);
    ASSERT_TRUE(history()
                    .addEvent({u"Weg GmbH"_s, u""_s, 1},
                              {.day = QDate(2025, 1, 1), .unknownKind = u"Alt"_s})
                    .ok);
    ContractDossierWindow* dossier = openDossier();
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListOrphans"), 0),
              (QStringList{u"Stadtwerke Alt"_s, u"Weg GmbH"_s}));

    control<QTreeWidget>(*dossier, "ListOrphans")
        ->setCurrentItem(control<QTreeWidget>(*dossier, "ListOrphans")->topLevelItem(0));
    dialogs.yesNoAnswers = {true};
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonAssign"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(*dossier, "EditConcluded")->text(), u"01.05.2019"_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListOrphans"), 0), QStringList{u"Weg GmbH"_s});

    control<QTreeWidget>(*dossier, "ListOrphans")
        ->setCurrentItem(control<QTreeWidget>(*dossier, "ListOrphans")->topLevelItem(0));
    dialogs.yesNoAnswers = {true};
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonDeleteOrphan"), Qt::LeftButton);
    EXPECT_EQ(dialogs.safeAnswers, std::vector<bool>{false}) << "deleting is not the default";
    EXPECT_EQ(control<QTreeWidget>(*dossier, "ListOrphans")->topLevelItemCount(), 0);
    EXPECT_EQ(history().identities(), QList<ContractIdentity>{stadtwerke()});
}

TEST_F(ContractDossierWindowTest, ANewRecordIsSavedFirst) {
    start();
    typeInto(ContractField::Company, u"Neu"_s);
    typeInto(ContractField::Email, u"n@x.de"_s);
    dialogs.yesNoAnswers = {false};
    control<QAction>(window(), "MenuVertragsakte")->trigger();
    EXPECT_FALSE(windows().dossierWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(contractFile()));
    dialogs.yesNoAnswers = {true};
    ContractDossierWindow* dossier = openDossier();
    EXPECT_TRUE(dossier->isVisible());
    EXPECT_EQ(control<QLabel>(*dossier, "LabelContract")->text(), u"Neu – ohne Vertragsnummer"_s);
    EXPECT_TRUE(contractBytes().startsWith("Neu;"));
}

TEST_F(ContractDossierWindowTest, AHistoryThatCannotBeUsedIsSaidOnceAndLeftAsItIs) {
    writeContractFile(kContracts);
    // The log folder is a file here: the history is off, and nothing is written.
    writeWholeFile(dataDir() + HistoryStore::logFolderName(), "kein Ordner");
    start();
    ContractDossierWindow* dossier = openDossier();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains(u"kein Ordner"_s))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(control<QLabel>(*dossier, "LabelProblem")->isVisible());
    EXPECT_EQ(control<QLabel>(*dossier, "LabelProblem")->text(), dialogs.shown[0].text);
    EXPECT_FALSE(control<QPushButton>(*dossier, "ButtonSaveConcluded")->isEnabled());
    EXPECT_EQ(status(MainStatus::Message),
              u"Verlauf ausgeschaltet – die Verlaufsdatei lässt sich nicht verwenden"_s);
    dossier->close();
    // The contracts work on.
    typeInto(ContractField::ExtraInfo, u"x"_s);
    click("ButtonSave");
    openDossier();
    EXPECT_EQ(dialogs.shown.size(), 1) << "said once";
    EXPECT_EQ(readWholeFile(dataDir() + HistoryStore::logFolderName()), "kein Ordner");
}

// What another machine's Kalvenor appended shows in an open Vertragsakte, and a line of its log
// that cannot be read is named there and counts for nothing.
TEST_F(ContractDossierWindowTest, AnotherMachinesFactsAndUnreadableLinesAreShown) {
    writeContractFile(kContracts);
    start();
    ASSERT_TRUE(history()
                    .addEvent(stadtwerke(), {.kind = EventKind::Sent,
                                             .day = QDate(2026, 11, 2),
                                             .endAsked = QDate(2027, 3, 31),
                                             .way = SendingWay::Letter})
                    .ok);
    ContractDossierWindow* dossier = openDossier();
    EXPECT_FALSE(control<QLabel>(*dossier, "LabelUnreadable")->isVisible());

    const QByteArray ownState = qgetenv("XDG_STATE_HOME");
    QTemporaryDir otherState;
    qputenv("XDG_STATE_HOME", otherState.path().toLocal8Bit());
    QString otherLog;
    {
        HistoryStore other(storePath());
        other.setLines(LineStore::fromBytes(readWholeFile(contractFile())));
        ASSERT_TRUE(other
                        .addEvent(stadtwerke(), {.kind = EventKind::Confirmed,
                                                 .day = QDate(2026, 11, 20),
                                                 .confirmedEnd = QDate(2027, 3, 31)})
                        .ok);
        ASSERT_TRUE(other.open());
    }
    qputenv("XDG_STATE_HOME", ownState);
    for (const QFileInfo& log :
         QDir(dataDir() + HistoryStore::logFolderName()).entryInfoList(QDir::Files)) {
        if (!readWholeFile(log.filePath()).contains("kind=sent"))
            otherLog = log.filePath();
    }
    ASSERT_FALSE(otherLog.isEmpty());

    history().refresh();
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 0),
              (QStringList{u"20.11.2026"_s, u"02.11.2026"_s}));

    // A line edited by hand in the other machine's log.
    QByteArray bytes = readWholeFile(otherLog);
    bytes.replace("day=2026-11-20", "day=2026-11-21");
    writeWholeFile(otherLog, bytes);
    history().refresh();
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 0),
              QStringList{u"02.11.2026"_s});
    EXPECT_TRUE(control<QLabel>(*dossier, "LabelUnreadable")->isVisible());
    EXPECT_TRUE(control<QLabel>(*dossier, "LabelUnreadable")
                    ->text()
                    .startsWith(u"1 Zeile(n) des Verlaufs zählen nicht: "_s))
        << control<QLabel>(*dossier, "LabelUnreadable")->text().toStdString();
}

// An old store that cannot be taken over is said once and left byte for byte; the history works.
TEST_F(ContractDossierWindowTest, AnOldStoreThatCannotBeTakenOverIsSaidAndLeft) {
    writeContractFile(kContracts);
    writeWholeFile(storePath(), QByteArray(2048, 'x'));
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains(u"beschädigt"_s))
        << dialogs.shown[0].text.toStdString();
    ContractDossierWindow* dossier = openDossier();
    EXPECT_FALSE(control<QLabel>(*dossier, "LabelProblem")->isVisible());
    control<QLineEdit>(*dossier, "EditConcluded")->setText(u"15.3.2024"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    EXPECT_EQ(history().attribute(stadtwerke(), u"Vertragsschluss"_s), u"2024-03-15"_s);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(readWholeFile(storePath()), QByteArray(2048, 'x'));
}

// The gym of the worked example: marked as a subscription on standard terms, concluded 2023
// with two years' minimum term, it can be cancelled today and ends a month after receipt.
TEST_F(ContractDossierWindowTest, MarkingTheFormAndTermShowsTheEarlierEndByLaw) {
    writeContractFile(
        "Kraftwerk Gym;;;10.04.2026;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;09.04.2027;;\r\n");
    start();
    EXPECT_EQ(status(MainStatus::Message), QString()) << "nothing known yet beyond the contract";
    ContractDossierWindow* dossier = openDossier();
    EXPECT_EQ(control<QComboBox>(*dossier, "ComboForm")->currentText(),
              u"Abo/Dienstleistung mit AGB"_s);
    EXPECT_TRUE(
        control<QLabel>(*dossier, "LabelFormSuggested")->text().startsWith(u"(vorgeschlagen"_s));
    EXPECT_EQ(control<QLabel>(*dossier, "LabelEarliest")->text(),
              u"Frühestes Vertragsende bei Kündigung heute: 09.04.2027 (handeln bis 03.03.2027)"_s);
    EXPECT_TRUE(control<QLabel>(*dossier, "LabelLawNotes")
                    ->text()
                    .contains(u"Vertragsschluss nicht angegeben"_s));

    control<QLineEdit>(*dossier, "EditConcluded")->setText(u"10.4.2023"_s);
    control<QLineEdit>(*dossier, "EditTermMonths")->setText(u"24"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelFormSuggested")->text(), QString())
        << "saving confirmed the form";
    EXPECT_EQ(control<QLineEdit>(*dossier, "EditTermEnd")->placeholderText(), u"09.04.2025"_s);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelEarliest")->text(),
              u"Frühestes Vertragsende bei Kündigung heute: 22.01.2027"_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 0),
              (QStringList{u"03.03.2027"_s, u"jederzeit"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 2),
              (QStringList{u"09.04.2027"_s, u"22.01.2027"_s}));
    EXPECT_TRUE(
        column(control<QTreeWidget>(*dossier, "ListLaw"), 3)[1].endsWith(u"(§309 Nr. 9 BGB)"_s));
    EXPECT_EQ(history().attribute({u"Kraftwerk Gym"_s, u"G-1"_s, 1}, u"Vertragsform"_s),
              u"Abo/Dienstleistung mit AGB"_s);
    EXPECT_EQ(history().attribute({u"Kraftwerk Gym"_s, u"G-1"_s, 1}, u"Mindestlaufzeit (Monate)"_s),
              u"24"_s);
    EXPECT_EQ(status(MainStatus::Message),
              u"Laut Gesetz jederzeit kündbar – Ende frühestens 22.01.2027"_s);

    // A months field that is no number is refused, and nothing changes.
    control<QLineEdit>(*dossier, "EditTermMonths")->setText(u"zwei Jahre"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(history().attribute({u"Kraftwerk Gym"_s, u"G-1"_s, 1}, u"Mindestlaufzeit (Monate)"_s),
              u"24"_s);
}

TEST_F(ContractDossierWindowTest, APriceLetterIsRecordedAndOpensItsSpecialRight) {
    writeContractFile(kContracts);
    start();
    control<QToolButton>(window(), "ButtonNext")->click();
    ContractDossierWindow* dossier = openDossier();
    ASSERT_EQ(control<QLabel>(*dossier, "LabelContract")->text(),
              u"Telefon AG – Vertragsnummer T-2"_s);
    const QString letterFile = m_folder.path(u"preisbrief.pdf"_s);
    QFile(letterFile).open(QIODevice::WriteOnly);
    whenModalShown<PriceLetterDialog>([&](PriceLetterDialog* form) {
        EXPECT_EQ(form->findChild<QLineEdit*>(u"EditReceived"_s)->text(), u"15.12.2026"_s);
        form->findChild<QLineEdit*>(u"EditLetterDate"_s)->setText(u"12.12.2026"_s);
        form->findChild<QLineEdit*>(u"EditApplies"_s)->setText(u"01.02.2027"_s);
        form->findChild<QLineEdit*>(u"EditNewCost"_s)->setText(u"540,00 €"_s);
        form->findChild<QLineEdit*>(u"EditLetterFile"_s)->setText(letterFile);
        form->findChild<QPushButton*>(u"ButtonOk"_s)->click();
    });
    // The price stays out of "Kosten/Jahr".
    dialogs.yesNoAnswers.push_back(false);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonPriceLetter"), Qt::LeftButton);
    EXPECT_EQ(contractBytes(), kContracts);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1),
              (QStringList{u"Preisänderung: Schreiben vom 12.12.2026, gilt ab 01.02.2027, neuer "
                           "Jahrespreis: 540,00 €"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 2),
              (QStringList{u"preisbrief.pdf"_s}));
    // "Handy" suggests telecom: three months from receipt, marked as resting on the suggestion.
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 0), (QStringList{u"08.03.2027"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 1), (QStringList{u"15.03.2027"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 2), (QStringList{u"01.02.2027"_s}));
    EXPECT_TRUE(
        column(control<QTreeWidget>(*dossier, "ListLaw"), 3)[0].contains(u"§57 Abs. 1 TKG"_s));
    EXPECT_TRUE(column(control<QTreeWidget>(*dossier, "ListLaw"), 3)[0].endsWith(
        u"Vertragsform vorgeschlagen"_s));
    // The letter joined the contract's documents.
    EXPECT_TRUE(QString::fromUtf8(readWholeFile(dataDir() + DocumentIndex::indexFileName(
                                                                DocumentIndex::documentKey(
                                                                    u"Telefon AG"_s, u"T-2"_s))))
                    .contains(letterFile));
}

// A recorded price letter counts from the day it applies in the Vertragsakte's
// "Preisentwicklung" and the cost window; only taking it into "Kosten/Jahr" changes the file.
TEST_F(ContractDossierWindowTest, APriceLettersPriceCountsFromItsDayAndIsTakenOverOnlyOnYes) {
    writeContractFile("Stadtwerke;;s@x.de;;;Strom;;;;;;;;480,00;S-1;;;\r\n"
                      "Telefon AG;;t@x.de;;;Handy;;;;;;;;480,00;T-2;;;\r\n");
    start();
    const auto recordLetter = [&](ContractDossierWindow* dossier, bool takeOver) {
        whenModalShown<PriceLetterDialog>([](PriceLetterDialog* form) {
            form->findChild<QLineEdit*>(u"EditApplies"_s)->setText(u"01.02.2027"_s);
            form->findChild<QLineEdit*>(u"EditNewCost"_s)->setText(u"540,00 €"_s);
            form->findChild<QPushButton*>(u"ButtonOk"_s)->click();
        });
        dialogs.yesNoAnswers.push_back(takeOver);
        QTest::mouseClick(control<QPushButton>(*dossier, "ButtonPriceLetter"), Qt::LeftButton);
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().text,
                  u"Den neuen Jahrespreis 540,00 € in „Kosten/Jahr“ übernehmen (bisher: "
                  "480,00)?\nAb dem 01.02.2027 zählt er in der Kostenübersicht auch ohne "
                  "Übernahme."_s);
    };
    const auto prices = [&](ContractDossierWindow* dossier) {
        QStringList rows;
        QTreeWidget* list = control<QTreeWidget>(*dossier, "ListPrices");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells.append(list->topLevelItem(i)->text(c));
            rows.append(cells.join(u" | "_s));
        }
        return rows;
    };
    const QStringList announced{u"01.02.2027 (angekündigt) | 480,00 | 540,00 € | +60,00 €"_s};

    ContractDossierWindow* dossier = openDossier();
    recordLetter(dossier, false);
    EXPECT_EQ(contractBytes(), QByteArray("Stadtwerke;;s@x.de;;;Strom;;;;;;;;480,00;S-1;;;\r\n"
                                          "Telefon AG;;t@x.de;;;Handy;;;;;;;;480,00;T-2;;;\r\n"));
    EXPECT_EQ(prices(dossier), announced);
    dossier->close();

    click("ButtonNext");
    dossier = openDossier();
    recordLetter(dossier, true);
    EXPECT_EQ(contractBytes(), QByteArray("Stadtwerke;;s@x.de;;;Strom;;;;;;;;480,00;S-1;;;\r\n"
                                          "Telefon AG;;t@x.de;;;Handy;;;;;;;;540,00;T-2;;;"
                                          "Zusatzinfo\r\n"));
    EXPECT_EQ(fieldText(ContractField::YearlyCost), u"540,00"_s);
    // The saved change is dated the day the letter applies and makes no second step.
    EXPECT_EQ(prices(dossier), announced);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 0).constFirst(),
              u"01.02.2027"_s);
    dossier->close();

    // Until the letters apply the old prices count, from that day on the new ones.
    control<QAction>(window(), "MenuKosten")->trigger();
    CostWindow* costs = windows().costWindow();
    EXPECT_EQ(costs->typeModel().rows().constLast(),
              (QStringList{u"Summe"_s, u"2"_s, u"960,00"_s, u"80,00"_s, u"100,0 %"_s}));
    costs->close();
    clock.set(QDate(2027, 2, 1).startOfDay());
    control<QAction>(window(), "MenuKosten")->trigger();
    EXPECT_EQ(costs->typeModel().rows().constLast(),
              (QStringList{u"Summe"_s, u"2"_s, u"1.080,00"_s, u"90,00"_s, u"100,0 %"_s}));
    EXPECT_EQ(costs->priceChangeModel().rows(),
              QVector<QStringList>(
                  {{u"Stadtwerke"_s, u"01.02.2027"_s, u"480,00 → 540,00 €"_s, u"+60,00 €"_s},
                   {u"Telefon AG"_s, u"01.02.2027"_s, u"480,00 → 540,00 €"_s, u"+60,00 €"_s}}));
}

// A cancellation followed through the Vertragsakte: sent (today and the earliest end filled
// in), confirmed to another end, a mistyped date mended, the confirmation deleted again; the
// state line and the main window follow each step.
TEST_F(ContractDossierWindowTest, FollowsACancellationFromSendingToItsConfirmation) {
    writeContractFile("Stadtwerke;;s@x.de;01.04.2026;20.12.2026;Strom;;;;;;;;480,00;S-1;"
                      "31.03.2027;;\r\n");
    start();
    ContractDossierWindow* dossier = openDossier();
    EXPECT_EQ(control<QLabel>(*dossier, "LabelState")->text(), u"Stand: aktiv"_s);

    QStringList preset;
    whenModalShown<CourseEventDialog>([&preset](CourseEventDialog* form) {
        EXPECT_EQ(form->windowTitle(), u"Kündigung versendet"_s);
        preset = {form->findChild<QLineEdit*>(u"EditEventDate"_s)->text(),
                  form->findChild<QComboBox*>(u"ComboWay"_s)->currentText(),
                  form->findChild<QLineEdit*>(u"EditEnd"_s)->text()};
        auto* way = form->findChild<QComboBox*>(u"ComboWay"_s);
        way->setCurrentIndex(way->findText(u"Einschreiben"_s));
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonOk"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSent"), Qt::LeftButton);
    EXPECT_EQ(preset, (QStringList{u"15.12.2026"_s, u"Brief"_s, u"31.03.2027"_s}));
    // A week before the last day of receipt (27.12.) comes before the supplier's weeks.
    EXPECT_EQ(control<QLabel>(*dossier, "LabelState")->text(),
              u"Stand: gekündigt zum 31.03.2027 – Bestätigung fehlt\nPer Einschreiben gekündigt: "
              "den Auslieferungsbeleg aufbewahren – der Sendungsstatus allein beweist den Zugang "
              "nicht.\nKommt bis 20.12.2026 keine Bestätigung, erinnert Kalvenor daran."_s);
    EXPECT_EQ(status(MainStatus::Message), u"Gekündigt zum 31.03.2027 – Bestätigung fehlt"_s);

    whenModalShown<CourseEventDialog>([](CourseEventDialog* form) {
        form->findChild<QLineEdit*>(u"EditEnd"_s)->setText(u"30.04.2027"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonOk"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonConfirmed"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelState")->text(),
              u"Stand: bestätigt zum 30.04.2027\nDas bestätigte Vertragsende (30.04.2027) weicht "
              "vom gewünschten (31.03.2027) ab."_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1),
              (QStringList{u"Kündigungsbestätigung erhalten: zum 30.04.2027"_s,
                           u"Kündigung versendet: per Einschreiben, zum 31.03.2027"_s}));

    // A mistyped date is mended; the way and the end stay.
    control<QTreeWidget>(*dossier, "ListEvents")
        ->setCurrentItem(control<QTreeWidget>(*dossier, "ListEvents")->topLevelItem(1));
    whenModalShown<CourseEventDialog>([](CourseEventDialog* form) {
        EXPECT_EQ(form->windowTitle(), u"Eintrag ändern"_s);
        form->findChild<QLineEdit*>(u"EditEventDate"_s)->setText(u"14.12.2026"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonOk"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonEditEvent"), Qt::LeftButton);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 0),
              (QStringList{u"15.12.2026"_s, u"14.12.2026"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1)[1],
              u"Kündigung versendet: per Einschreiben, zum 31.03.2027"_s);

    control<QTreeWidget>(*dossier, "ListEvents")
        ->setCurrentItem(control<QTreeWidget>(*dossier, "ListEvents")->topLevelItem(0));
    dialogs.yesNoAnswers = {true};
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonDeleteEvent"), Qt::LeftButton);
    EXPECT_EQ(dialogs.safeAnswers, std::vector<bool>{false});
    EXPECT_EQ(control<QTreeWidget>(*dossier, "ListEvents")->topLevelItemCount(), 1);
    EXPECT_TRUE(control<QLabel>(*dossier, "LabelState")
                    ->text()
                    .startsWith(u"Stand: gekündigt zum 31.03.2027 – Bestätigung fehlt"_s));
}

// The way a cancellation goes out: the button's is received on sending (its end a week
// earlier) and confirmed at once, a registered letter keeps its tracking number; a cancellation
// under the any-time right is followed up two weeks after sending, not at the contract's own
// Kündigungstermin.
TEST_F(ContractDossierWindowTest, TheWayOfSendingSetsTheEndTheAdviceAndTheFollowUp) {
    writeContractFile(
        "Kraftwerk Gym;;;10.04.2026;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;09.04.2027;;\r\n");
    start();
    ContractDossierWindow* dossier = openDossier();
    control<QLineEdit>(*dossier, "EditConcluded")->setText(u"10.4.2023"_s);
    control<QLineEdit>(*dossier, "EditTermMonths")->setText(u"24"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);

    struct Seen {
        QString way, end, advice;
        bool tracking = false;
    };
    QList<Seen> seen;
    whenModalShown<CourseEventDialog>([&seen](CourseEventDialog* form) {
        auto* way = form->findChild<QComboBox*>(u"ComboWay"_s);
        const auto look = [&] {
            seen.append({way->currentText(), form->findChild<QLineEdit*>(u"EditEnd"_s)->text(),
                         form->findChild<QLabel*>(u"LabelWayAdvice"_s)->isVisibleTo(form)
                             ? form->findChild<QLabel*>(u"LabelWayAdvice"_s)->text()
                             : QString(),
                         form->findChild<QLineEdit*>(u"EditTracking"_s)->isVisibleTo(form)});
        };
        look();
        way->setCurrentIndex(way->findText(u"Online-Kündigungsbutton"_s));
        look();
        way->setCurrentIndex(way->findText(u"Einschreiben"_s));
        look();
        form->findChild<QLineEdit*>(u"EditTracking"_s)->setText(u" RR123456789DE "_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonOk"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSent"), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].way, u"Brief"_s);
    EXPECT_EQ(seen[0].end, u"22.01.2027"_s);
    EXPECT_EQ(seen[0].advice, QString());
    EXPECT_FALSE(seen[0].tracking);
    EXPECT_EQ(seen[1].end, u"15.01.2027"_s) << "received on sending, without the week";
    EXPECT_TRUE(seen[1].advice.contains(u"§312k Abs. 4 BGB"_s)) << seen[1].advice.toStdString();
    EXPECT_FALSE(seen[1].tracking);
    EXPECT_EQ(seen[2].end, u"22.01.2027"_s);
    EXPECT_TRUE(seen[2].advice.contains(u"2 AZR 68/24"_s));
    EXPECT_TRUE(seen[2].tracking);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1).constFirst(),
              u"Kündigung versendet: per Einschreiben (Sendungsnummer RR123456789DE), zum "
              "22.01.2027"_s);
    // Its own Kündigungstermin (03.03.2027) is no deadline for it: two weeks after sending.
    EXPECT_TRUE(
        control<QLabel>(*dossier, "LabelState")
            ->text()
            .endsWith(u"Kommt bis 29.12.2026 keine Bestätigung, erinnert Kalvenor daran."_s))
        << control<QLabel>(*dossier, "LabelState")->text().toStdString();

    // Sent by the button instead: the confirmation is due the next day.
    control<QTreeWidget>(*dossier, "ListEvents")
        ->setCurrentItem(control<QTreeWidget>(*dossier, "ListEvents")->topLevelItem(0));
    whenModalShown<CourseEventDialog>([](CourseEventDialog* form) {
        auto* way = form->findChild<QComboBox*>(u"ComboWay"_s);
        way->setCurrentIndex(way->findText(u"Online-Kündigungsbutton"_s));
        EXPECT_EQ(form->findChild<QLineEdit*>(u"EditEnd"_s)->text(), u"22.01.2027"_s)
            << "a mended entry keeps its end";
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonOk"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonEditEvent"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelState")->text(),
              u"Stand: gekündigt zum 22.01.2027 – Bestätigung fehlt\nPer Kündigungsbutton "
              "gekündigt: die Bestätigung muss sofort kommen (§312k Abs. 4 BGB).\nKommt bis "
              "16.12.2026 keine Bestätigung, erinnert Kalvenor daran."_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1).constFirst(),
              u"Kündigung versendet: per Online-Kündigungsbutton, zum 22.01.2027"_s)
        << "the tracking number belongs to the registered letter only";
}

// A free trial typed in the Vertragsakte: kept, shown as a deadline of its own that ends the
// contract with the trial, and named by the main window.
TEST_F(ContractDossierWindowTest, AFreeTrialIsKeptAndEndsTheContractWithIt) {
    writeContractFile("Flix;;;;23.11.2027;Streaming;;;;;;;38;;F-1;31.12.2027;;\r\n");
    start();
    ContractDossierWindow* dossier = openDossier();
    control<QLineEdit>(*dossier, "EditTrialEnd")->setText(u"31.1.2027"_s);
    control<QLineEdit>(*dossier, "EditTrialNotice")->setText(u"drei"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u) << "a notice that is no number is refused";
    EXPECT_FALSE(history().attribute({u"Flix"_s, u"F-1"_s, 1}, u"Probezeit endet am"_s));

    control<QLineEdit>(*dossier, "EditTrialNotice")->setText(u"3"_s);
    control<QLineEdit>(*dossier, "EditTrialCost")->setText(u"119,88 €"_s);
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(history().attribute({u"Flix"_s, u"F-1"_s, 1}, u"Probezeit endet am"_s),
              u"2027-01-31"_s);
    EXPECT_EQ(control<QLineEdit>(*dossier, "EditTrialCost")->text(), u"119,88"_s);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelEarliest")->text(),
              u"Frühestes Vertragsende bei Kündigung heute: 31.01.2027 (handeln bis 21.01.2027)"_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 0).constFirst(), u"21.01.2027"_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListLaw"), 1).constFirst(), u"28.01.2027"_s);
    EXPECT_TRUE(column(control<QTreeWidget>(*dossier, "ListLaw"), 3)
                    .constFirst()
                    .startsWith(u"Probezeit endet am 31.01.2027"_s));
    EXPECT_EQ(status(MainStatus::Message),
              u"Probezeit endet am 31.01.2027 – kündigen bis 21.01.2027"_s);
}

// Concluded online on 10.12.2026: the withdrawal period runs to 24.12.2026 and stands beside
// the deadlines; a withdrawal sent makes the contract "widerrufen" with its refund to follow.
TEST_F(ContractDossierWindowTest, AWithdrawalPeriodIsShownAndAWithdrawalRecorded) {
    writeContractFile("Flix;;;;23.11.2027;Streaming;;;;;;;38;;F-1;31.12.2027;;\r\n");
    start();
    ContractDossierWindow* dossier = openDossier();
    control<QLineEdit>(*dossier, "EditConcluded")->setText(u"10.12.2026"_s);
    auto* conclusion = control<QComboBox>(*dossier, "ComboConclusion");
    conclusion->setCurrentIndex(conclusion->findText(u"online"_s));
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSaveConcluded"), Qt::LeftButton);
    EXPECT_EQ(history().attribute({u"Flix"_s, u"F-1"_s, 1}, u"Abschluss"_s), u"online"_s);
    const QStringList acts = column(control<QTreeWidget>(*dossier, "ListLaw"), 0);
    const QStringList rules = column(control<QTreeWidget>(*dossier, "ListLaw"), 3);
    ASSERT_FALSE(rules.isEmpty());
    EXPECT_EQ(acts.constLast(), u"24.12.2026"_s);
    EXPECT_TRUE(rules.constLast().startsWith(u"Widerruf bis 24.12.2026: 14 Tage ab Vertragsschluss"_s))
        << rules.constLast().toStdString();

    whenModalShown<CourseEventDialog>([](CourseEventDialog* form) {
        EXPECT_EQ(form->windowTitle(), u"Widerruf versendet"_s);
        EXPECT_TRUE(form->findChild<QComboBox*>(u"ComboWay"_s)->isVisibleTo(form));
        EXPECT_FALSE(form->findChild<QLineEdit*>(u"EditEnd"_s)->isVisibleTo(form));
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonOk"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonWithdrawn"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(*dossier, "LabelState")->text(),
              u"Stand: widerrufen am 15.12.2026 – Bestätigung fehlt\nKommt bis 29.12.2026 keine "
              "Bestätigung, erinnert Kalvenor daran."_s);
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListEvents"), 1).constFirst(),
              u"Widerruf versendet: per Brief"_s);
}

// A rental contract ends only by a signed letter: the sending choice says so.
TEST_F(ContractDossierWindowTest, TheSendingChoiceSaysWhenOnlyASignedLetterEnds) {
    writeContractFile("Hausverwaltung;;;;;Mietvertrag Wohnung;;;;;;;;;W-1;;;\r\n");
    start();
    ContractDossierWindow* dossier = openDossier();
    QString advice;
    whenModalShown<CourseEventDialog>([&advice](CourseEventDialog* form) {
        advice = form->findChild<QLabel*>(u"LabelWayAdvice"_s)->text();
        QTest::mouseClick(form->findChild<QPushButton*>(u"ButtonCancel"_s), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonSent"), Qt::LeftButton);
    EXPECT_EQ(advice, u"Miet- und Arbeitsverträge kündigt nur ein eigenhändig unterschriebener "
                      "Brief (§568 Abs. 1, §623 BGB) – E-Mail, Fax oder Kündigungsbutton genügen "
                      "nicht."_s);
}

// The yearly cost over time: a change saved in the main window is recorded with both texts and
// shown in the Vertragsakte beside an announced price.
TEST_F(ContractDossierWindowTest, ShowsThePriceHistoryFromSavedCostsAndPriceLetters) {
    writeContractFile("Stadtwerke;;s@x.de;01.04.2026;20.12.2026;Strom;;;;;;;;480,00;S-1;"
                      "31.03.2027;;\r\n");
    start();
    field(ContractField::YearlyCost)->clear();
    typeInto(ContractField::YearlyCost, u"540,00"_s);
    QTest::mouseClick(control<QToolButton>(window(), "ButtonSave"), Qt::LeftButton);
    const QList<ContractEvent> events = history().events(stadtwerke());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].kind, EventKind::CostChanged);
    EXPECT_EQ(events[0].previousCost, u"480,00"_s);
    EXPECT_EQ(events[0].newCost, u"540,00"_s);
    const ContractLaw::PriceLetter letter{QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1),
                                          Cents(60000)};
    ASSERT_TRUE(history().addEvent(stadtwerke(), letter.event()));
    ContractDossierWindow* dossier = openDossier();
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListPrices"), 0),
              (QStringList{u"01.02.2027 (angekündigt)"_s, u"15.12.2026"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListPrices"), 1),
              (QStringList{u"540,00"_s, u"480,00"_s}));
    EXPECT_EQ(column(control<QTreeWidget>(*dossier, "ListPrices"), 3),
              (QStringList{u"+60,00 €"_s, u"+60,00 €"_s}));
}

// The placeholders and the texts of the rules stand whole; each contract's Vertragsakte opens
// on its course, whichever tab was used last.
TEST_F(ContractDossierWindowTest, TextsStandWholeAndItOpensOnTheCourse) {
    writeContractFile(
        "Kraftwerk Gym;;g@x.de;10.04.2026;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;09.04.2027;;\r\n");
    start();
    const ContractIdentity gym{u"Kraftwerk Gym"_s, u"G-1"_s, 1};
    ASSERT_TRUE(history().setAttribute(gym, ContractLaw::concludedAttribute(), u"2023-04-10"_s));
    ASSERT_TRUE(history().setAttribute(gym, u"Mindestlaufzeit (Monate)"_s, u"24"_s));
    ContractDossierWindow* dossier = openDossier();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dossier));
    for (QLineEdit* edit : dossier->findChildren<QLineEdit*>()) {
        if (edit->placeholderText().isEmpty() || !edit->isVisible())
            continue;
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 8)
            << edit->objectName().toStdString() << ": " << edit->placeholderText().toStdString();
    }
    auto* rules = control<QTreeWidget>(*dossier, "ListLaw");
    ASSERT_GE(rules->topLevelItemCount(), 2);
    for (int i = 0; i < rules->topLevelItemCount(); ++i) {
        const QString rule = rules->topLevelItem(i)->text(3);
        const QRect cell = rules->visualItemRect(rules->topLevelItem(i));
        const int width = rules->columnWidth(3) - 8;
        const QRect needed =
            rules->fontMetrics().boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, rule);
        EXPECT_GE(cell.height(), needed.height()) << rule.toStdString();
        EXPECT_LE(needed.width(), width) << rule.toStdString();
    }

    auto* tabs = control<QTabWidget>(*dossier, "Tabs");
    tabs->setCurrentIndex(1);
    dossier->close();
    openDossier();
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// An ended contract needs no cancellation: the Vertragsakte names no earliest end for it.
TEST_F(ContractDossierWindowTest, AnEndedContractHasNoEarliestEnd) {
    writeContractFile(
        "Kraftwerk Gym;;g@x.de;10.04.2026;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;09.04.2027;;\r\n");
    {
        HistoryStore store(storePath());
        const ContractIdentity gym{u"Kraftwerk Gym"_s, u"G-1"_s, 1};
        ASSERT_TRUE(store.addEvent(gym, {.kind = EventKind::Ended, .day = QDate(2026, 11, 30)}));
    }
    start();
    ContractDossierWindow* dossier = openDossier();
    EXPECT_FALSE(control<QLabel>(*dossier, "LabelEarliest")->text().contains(u"Frühestes"_s))
        << control<QLabel>(*dossier, "LabelEarliest")->text().toStdString();
    EXPECT_EQ(control<QTreeWidget>(*dossier, "ListLaw")->topLevelItemCount(), 0);
    EXPECT_TRUE(control<QLabel>(*dossier, "LabelState")->text().startsWith(u"Stand: beendet"_s));
}

} // namespace
