#include "statement/ui/StatementWindow.h"

#include "app/WindowSet.h"
#include "history/HistoryStore.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

const ContractIdentity kGym{u"Fitnesswelt"_s, u"4711-08"_s, 1};

// camt.053 001.08 entries: debits with the payee, the amount and the text.
QByteArray
camt(const QList<std::tuple<const char*, const char*, const char*, const char*>>& debits) {
    QByteArray xml = "<?xml version=\"1.0\"?><Document "
                     "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt>"
                     "<Stmt>";
    for (const auto& [day, name, amount, text] : debits)
        xml += QByteArray("<Ntry><Amt Ccy=\"EUR\">") + amount +
               "</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" + day +
               "</Dt></BookgDt><NtryDtls><TxDtls><RltdPties><Cdtr><Pty><Nm>" + name +
               "</Nm></Pty></Cdtr></RltdPties><RmtInf><Ustrd>" + text +
               "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
    return xml + "</Stmt></BkToCstmrStmt></Document>";
}

QList<ContractEvent> paymentsOf(HistoryStore& history, const ContractIdentity& contract) {
    QList<ContractEvent> payments;
    for (const ContractEvent& event : history.events(contract)) {
        if (event.kind == EventKind::Payment)
            payments.append(event);
    }
    return payments;
}

void select(QTreeView* view, int row) {
    view->setCurrentIndex(view->model()->index(row, 0));
}

class StatementWindowTest : public MainWindowFixture {
  protected:
    void startWithContracts() {
        writeContractFile("Fitnesswelt;;f@x.de;;;Fitnessstudio;;;;;;;;358,80;4711-08;;;\r\n"
                          "Stadtwerke Talheim GmbH;;s@x.de;;;Strom;;;;;;;;1.008,00;55512;;;\r\n");
        start();
        ASSERT_TRUE(history().addEvent(
            kGym,
            {.kind = EventKind::Sent, .day = QDate(2026, 9, 1), .endAsked = QDate(2026, 10, 31)}));
        ASSERT_TRUE(history().addEvent(kGym, {.kind = EventKind::Confirmed,
                                              .day = QDate(2026, 9, 10),
                                              .confirmedEnd = QDate(2026, 10, 31)}));
    }
    QString statement() const {
        return m_folder.writeFile(
            u"auszug.xml"_s,
            camt({{"2026-12-01", "Fitnesswelt GmbH", "29.90", "Beitrag Vertrag 4711-08"},
                  {"2026-12-15", "Stadtwerke Talheim", "86.00", "Abschlag"},
                  {"2026-10-03", "Spotify AB", "10.99", "Premium"},
                  {"2026-11-03", "Spotify AB", "10.99", "Premium"},
                  {"2026-12-03", "Spotify AB", "10.99", "Premium"}}));
    }
};

TEST_F(StatementWindowTest, ShowsWhatTheStatementTellsAndRecordsOnlyWhatTheUserKeeps) {
    startWithContracts();
    dialogs.fileAnswers.push_back({statement()});
    whenModalShown<StatementWindow>([this](StatementWindow* window) {
        EXPECT_EQ(window->windowTitle(), u"Kontoauszug einlesen"_s);
        auto* tabs = control<QTabWidget>(*window, "Tabs");
        EXPECT_EQ(tabs->tabText(0), u"Zugeordnet (1)"_s);
        EXPECT_EQ(tabs->tabText(1), u"Nach Vertragsende (1)"_s);
        EXPECT_EQ(tabs->tabText(2), u"Preisänderungen (0)"_s);
        EXPECT_EQ(tabs->tabText(3), u"Vorschläge (1)"_s);
        EXPECT_EQ(tabs->tabText(4), u"Zuordnung prüfen (1)"_s);
        const QAbstractItemModel* afterEnd = control<QTreeView>(*window, "ListAfterEnd")->model();
        EXPECT_EQ(afterEnd->index(0, 0).data().toString(), u"Fitnesswelt (4711-08)"_s);
        EXPECT_EQ(afterEnd->index(0, 3).data().toString(), u"26.01.2027"_s);
        EXPECT_EQ(afterEnd->index(0, 4).data().toString(), u"Abbuchung nach Vertragsende"_s);
        EXPECT_TRUE(paymentsOf(history(), kGym).isEmpty()) << "recorded before „Eintragen“";
        tabs->setCurrentIndex(1);
        EXPECT_TRUE(control<QLabel>(*window, "LabelLaw")->isVisible());
        EXPECT_TRUE(control<QLabel>(*window, "LabelLaw")->text().contains(u"13 Monate"_s));

        // The payment of the company with an amount near its instalment, confirmed.
        tabs->setCurrentIndex(4);
        auto* confirm = control<QPushButton>(*window, "ButtonConfirm");
        EXPECT_FALSE(confirm->isEnabled());
        select(control<QTreeView>(*window, "ListCheck"), 0);
        ASSERT_TRUE(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_EQ(tabs->tabText(0), u"Zugeordnet (2)"_s);
        EXPECT_EQ(control<QTreeView>(*window, "ListCheck")->model()->index(0, 4).data().toString(),
                  u"bestätigt – wird eingetragen"_s);

        // The streaming service nobody has a contract for: not to be proposed again.
        tabs->setCurrentIndex(3);
        const QAbstractItemModel* proposals = control<QTreeView>(*window, "ListProposals")->model();
        EXPECT_EQ(proposals->index(0, 0).data().toString(), u"Spotify AB"_s);
        EXPECT_EQ(proposals->index(0, 3).data().toString(), u"131,88 €"_s);
        EXPECT_EQ(proposals->index(0, 6).data().toString(), u"Neuer Vertrag?"_s);
        select(control<QTreeView>(*window, "ListProposals"), 0);
        QTest::mouseClick(control<QPushButton>(*window, "ButtonReject"), Qt::LeftButton);

        QTest::keyClick(window, Qt::Key_F1);
        QTest::mouseClick(control<QPushButton>(*window, "ButtonRecord"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuKontoauszug")->trigger();
    EXPECT_EQ(dialogs.shown[0].caption, u"Kontoauszug einlesen"_s);
    EXPECT_EQ(dialogs.texts().last(), u"2 Zahlungen wurden in die Vertragsakten eingetragen."_s);
    EXPECT_EQ(help.topics, QList<HelpTopic>{HelpTopic::Statement});
    ASSERT_EQ(paymentsOf(history(), kGym).size(), 1);
    EXPECT_EQ(paymentsOf(history(), {u"Stadtwerke Talheim GmbH"_s, u"55512"_s, 1}).size(), 1);
    const QByteArray extras = readWholeFile(dataDir() + u"extras.ini"_s);
    EXPECT_TRUE(extras.contains("[statement-rejected]")) << extras.constData();
    EXPECT_TRUE(extras.contains("Spotify AB"));

    // Read again: nothing new, and the rejected payee is not proposed.
    dialogs.fileAnswers.push_back({statement()});
    whenModalShown<StatementWindow>([](StatementWindow* window) {
        auto* tabs = control<QTabWidget>(*window, "Tabs");
        EXPECT_EQ(tabs->tabText(0), u"Zugeordnet (0)"_s);
        EXPECT_EQ(tabs->tabText(3), u"Vorschläge (0)"_s);
        EXPECT_TRUE(
            control<QLabel>(*window, "LabelSummary")->text().contains(u"2 schon eingetragen"_s));
        EXPECT_FALSE(control<QPushButton>(*window, "ButtonRecord")->isEnabled());
        QTest::mouseClick(control<QPushButton>(*window, "ButtonCancel"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuKontoauszug")->trigger();
    EXPECT_EQ(paymentsOf(history(), kGym).size(), 1);
}

TEST_F(StatementWindowTest, AProposalOpensAsANewRecordToCompleteAndSave) {
    startWithContracts();
    dialogs.fileAnswers.push_back({statement()});
    whenModalShown<StatementWindow>([](StatementWindow* window) {
        control<QTabWidget>(*window, "Tabs")->setCurrentIndex(3);
        auto* take = control<QPushButton>(*window, "ButtonNewContract");
        EXPECT_FALSE(take->isEnabled());
        select(control<QTreeView>(*window, "ListProposals"), 0);
        ASSERT_TRUE(take->isEnabled());
        QTest::mouseClick(take, Qt::LeftButton);
    });
    control<QAction>(window(), "MenuKontoauszug")->trigger();
    // The certain payment is recorded; the proposal waits in the fields, not yet saved.
    EXPECT_EQ(paymentsOf(history(), kGym).size(), 1);
    EXPECT_EQ(fieldText(ContractField::Company), u"Spotify AB"_s);
    EXPECT_EQ(fieldText(ContractField::ContractType), u"Streaming"_s);
    EXPECT_EQ(fieldText(ContractField::YearlyCost), u"131,88"_s);
    EXPECT_FALSE(contractBytes().contains("Spotify"));
    EXPECT_EQ(dialogs.texts().last(), u"Eine Zahlung wurde in die Vertragsakte eingetragen."_s);
}

TEST_F(StatementWindowTest, AFileThatIsNoStatementIsRefusedNamingIt) {
    startWithContracts();
    dialogs.fileAnswers.push_back({m_folder.writeFile(u"brief.pdf"_s, "%PDF-1.4\n%\xe2\xe3\n")});
    control<QAction>(window(), "MenuKontoauszug")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].text,
              u"„brief.pdf“ ist kein Kontoauszug: Kalvenor liest camt.053 (XML oder ZIP), MT940 "
              u"und die CSV-Exporte der Banken."_s);
    EXPECT_EQ(dialogs.shown[1].icon, MessageIcon::Warning);
    EXPECT_TRUE(paymentsOf(history(), kGym).isEmpty());
}

TEST_F(StatementWindowTest, TheColumnsOfAnUnknownCsvAreAssignedOnceAndRemembered) {
    startWithContracts();
    const QString csv = m_folder.writeFile(
        u"bank.csv"_s,
        "Datum;Wer;Summe;Zweck\n01.12.2026;Fitnesswelt GmbH;-29,90;Vertrag 4711-08\n");
    dialogs.fileAnswers.push_back({csv});
    whenModalShown<QDialog>([](QDialog* columns) {
        ASSERT_EQ(columns->objectName(), u"StatementColumnsDialog"_s);
        auto* assign = control<QPushButton>(*columns, "ButtonAssign");
        EXPECT_FALSE(assign->isEnabled());
        control<QComboBox>(*columns, "ComboDay")->setCurrentIndex(1);
        control<QComboBox>(*columns, "ComboName")->setCurrentIndex(2);
        control<QComboBox>(*columns, "ComboAmount")->setCurrentIndex(3);
        control<QComboBox>(*columns, "ComboText")->setCurrentIndex(4);
        ASSERT_TRUE(assign->isEnabled());
        whenModalShown<StatementWindow>([](StatementWindow* window) {
            EXPECT_EQ(control<QTabWidget>(*window, "Tabs")->tabText(1), u"Nach Vertragsende (1)"_s);
            QTest::mouseClick(control<QPushButton>(*window, "ButtonCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(assign, Qt::LeftButton);
    });
    control<QAction>(window(), "MenuKontoauszug")->trigger();
    EXPECT_TRUE(paymentsOf(history(), kGym).isEmpty()) << "cancelled";

    // The second time straight to the preview.
    dialogs.fileAnswers.push_back({csv});
    whenModalShown<StatementWindow>([](StatementWindow* window) {
        EXPECT_EQ(control<QTabWidget>(*window, "Tabs")->tabText(0), u"Zugeordnet (1)"_s);
        QTest::mouseClick(control<QPushButton>(*window, "ButtonRecord"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuKontoauszug")->trigger();
    EXPECT_EQ(paymentsOf(history(), kGym).size(), 1);
}

} // namespace
