#include "costs/ui/CostWindow.h"

#include "app/WindowSet.h"
#include "costs/ui/CostChart.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class CostWindowTest : public MainWindowFixture {
  protected:
    CostWindow& costs() { return *windows().costWindow(); }
    void open() { control<QAction>(window(), "MenuKosten")->trigger(); }
    QStringList column(const ListTableModel& model, int c) const {
        QStringList values;
        for (const QStringList& row : model.rows())
            values.append(row[c]);
        return values;
    }
    void doubleClickUnreadable(int row) {
        QTreeView* view = control<QTreeView>(costs(), "ListUnreadable");
        const QRect cell = view->visualRect(costs().unreadableModel().index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // company;street;mail;start;cancel;type;…;notice;cost, in Windows-1252 as the file is
    static constexpr const char* kContracts =
        "Stadtwerke;;s@x.de;;;Strom;;;;;;;;480,00;;;;\r\n"
        "Gaswerk;;g@x.de;;;Gas;;;;;;;;1.200;;;;\r\n"
        "\xd6kostrom;;o@x.de;;;Strom;;;;;;;;auf Anfrage;;;;\r\n"
        "Handy AG;;h@x.de;;;;;;;;;;;9,99;;;;\r\n";
};

TEST_F(CostWindowTest, TableChartAndUnreadableListShowTheSameFigures) {
    writeContractFile(kContracts);
    start();
    open();
    ASSERT_TRUE(costs().isVisible());
    EXPECT_EQ(costs().windowTitle(), u"Kostenübersicht"_s);
    EXPECT_EQ(
        costs().typeModel().rows(),
        QVector<QStringList>({{u"Gas"_s, u"1"_s, u"1.200,00"_s, u"100,00"_s, u"71,0 %"_s},
                              {u"Strom"_s, u"2"_s, u"480,00"_s, u"40,00"_s, u"28,4 %"_s},
                              {u"(ohne Vertragsart)"_s, u"1"_s, u"9,99"_s, u"0,83"_s, u"0,6 %"_s},
                              {u"Summe"_s, u"4"_s, u"1.689,99"_s, u"140,83"_s, u"100,0 %"_s}}));
    // The chart follows the table: same types, same order, same amounts.
    QStringList labels;
    QStringList amounts;
    for (const CostChart::Bar& bar : control<CostChart>(costs(), "ChartCosts")->bars()) {
        labels.append(bar.label);
        amounts.append(formatAmount(bar.value));
    }
    EXPECT_EQ(labels, column(costs().typeModel(), 0).mid(0, 3));
    EXPECT_EQ(amounts, column(costs().typeModel(), 2).mid(0, 3));
    EXPECT_EQ(costs().unreadableModel().rows(),
              QVector<QStringList>({{u"Ökostrom"_s, u"auf Anfrage"_s}}));
}

TEST_F(CostWindowTest, DoubleClickAsksAboutTheShownRecordThenShowsTheContract) {
    writeContractFile(kContracts);
    start();
    typeInto(ContractField::Street, u" 5"_s); // an unsaved change on the first contract
    open();
    dialogs.yesNoAnswers.push_back(false);
    doubleClickUnreadable(0);
    ASSERT_EQ(dialogs.texts(), QStringList({u"Änderungen speichern?"_s}));
    EXPECT_EQ(fieldText(ContractField::Company), u"Ökostrom"_s);
    EXPECT_EQ(window().data().currentIndex(), 2);
    EXPECT_FALSE(contractBytes().contains(" 5"));

    // Once the user gives it a readable cost, the open overview counts it.
    field(ContractField::YearlyCost)->clear();
    typeInto(ContractField::YearlyCost, u"120"_s);
    click("ButtonSave");
    EXPECT_TRUE(costs().unreadableModel().rows().isEmpty());
    EXPECT_EQ(costs().typeModel().rows()[1][2], u"600,00"_s);
}

// Enter on a row of the list does what a double click does.
TEST_F(CostWindowTest, EnterOnARowShowsTheContract) {
    writeContractFile(kContracts);
    start();
    open();
    QTreeView* view = control<QTreeView>(costs(), "ListUnreadable");
    view->setCurrentIndex(costs().unreadableModel().index(0, 0));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(fieldText(ContractField::Company), u"Ökostrom"_s);
    EXPECT_EQ(window().data().currentIndex(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// With eleven types at the default size, every bar can be reached and the sum row stands whole.
TEST_F(CostWindowTest, EveryBarAndTheWholeSumRowAreReachable) {
    QByteArray contracts;
    for (int i = 1; i <= 11; ++i)
        contracts += "Firma " + QByteArray::number(i) + ";;f@x.de;;;Art " + QByteArray::number(i) +
                     ";;;;;;;;" + QByteArray::number(i * 100) + ";;;;\r\n";
    writeContractFile(contracts);
    start();
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&costs()));
    QApplication::processEvents();
    EXPECT_EQ(control<CostChart>(costs(), "ChartCosts")->bars().size(), 11);
    EXPECT_GE(control<CostChart>(costs(), "ChartCosts")->height(), CostChart::heightFor(11, 18));
    QTreeView* table = control<QTreeView>(costs(), "TableTypes");
    const QRect sumRow = table->visualRect(costs().typeModel().index(11, 0));
    EXPECT_TRUE(table->viewport()->rect().contains(sumRow))
        << "sum row " << sumRow.top() << ".." << sumRow.bottom() << " in a viewport of "
        << table->viewport()->height();
}

TEST_F(CostWindowTest, PdfHoldsTheTableAndTheContractsWithoutAmount) {
    writeContractFile(kContracts);
    start();
    open();
    QTest::mouseClick(control<QPushButton>(costs(), "ButtonPdf"), Qt::LeftButton);
    const QString pdf = dataDir() + u"kostenuebersicht.pdf"_s;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {u"Kostenübersicht"_s, u"Vertragsart"_s, u"pro Jahr €"_s, u"Gas"_s, u"1.200,00"_s,
          u"Summe"_s, u"1.689,99"_s, u"Ohne lesbaren Betrag:"_s, u"Ökostrom"_s, u"auf Anfrage"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toLocalFile(), pdf);
    // Amounts stand right: the yearly amounts of the types and the sum end at one edge. The
    // chart follows the table, its bars labelled with the amounts in euros.
    QList<double> rightEdges;
    QStringList wanted{u"1.200,00"_s, u"480,00"_s, u"9,99"_s, u"1.689,99"_s};
    for (const PdfWord& word : pdfWords(pdf)) {
        if (wanted.removeOne(word.text)) // the table's, which comes before the chart's
            rightEdges.append(word.box.right());
    }
    ASSERT_GE(rightEdges.size(), 4);
    for (const double edge : rightEdges)
        EXPECT_NEAR(edge, rightEdges.first(), 0.5);
    EXPECT_TRUE(text.contains(u"1.200,00 €"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"9,99 €"_s)) << text.toStdString();

    costs().activateWindow(); // the user is back in the overview
    ASSERT_TRUE(QTest::qWaitForWindowActive(&costs()));
    QTest::keyClick(control<QTreeView>(costs(), "TableTypes"), Qt::Key_F1);
    EXPECT_EQ(help.topics, QList<HelpTopic>({HelpTopic::Costs}));
    QTest::keyClick(control<QTreeView>(costs(), "TableTypes"), Qt::Key_Escape);
    EXPECT_FALSE(costs().isVisible());
}

// A contract whose confirmed end has come leaves the totals and counts as saved; one confirmed
// for a later end still costs; a cost changed this year is listed with its difference.
TEST_F(CostWindowTest, EndedContractsLeaveTheTotalsAndShowWhatWasSaved) {
    writeContractFile("Stadtwerke;;s@x.de;;;Strom;;;;;;;;480,00;S-1;;;\r\n"
                      "Gaswerk;;g@x.de;;;Gas;;;;;;;;1.200;G-1;;;\r\n"
                      "Handy AG;;h@x.de;;;Handy;;;;;;;;9,99;H-1;;;\r\n");
    start();
    const auto confirmed = [&](const ContractIdentity& contract, QDate end) {
        ASSERT_TRUE(history().addEvent(contract, {.kind = EventKind::Sent,
                                                  .day = end.addMonths(-3),
                                                  .endAsked = end,
                                                  .way = SendingWay::Letter}));
        ASSERT_TRUE(history().addEvent(
            contract, {.kind = EventKind::Confirmed, .day = end.addMonths(-2)}));
    };
    confirmed({u"Stadtwerke"_s, u"S-1"_s, 1}, QDate(2026, 10, 31));
    confirmed({u"Gaswerk"_s, u"G-1"_s, 1}, QDate(2027, 3, 31));
    ASSERT_TRUE(history().addEvent({u"Handy AG"_s, u"H-1"_s, 1},
                                   {.kind = EventKind::CostChanged,
                                    .day = QDate(2026, 6, 1),
                                    .previousCost = u"12,99"_s,
                                    .newCost = u"9,99"_s}));
    open();
    EXPECT_EQ(costs().typeModel().rows().last(),
              (QStringList{u"Summe"_s, u"2"_s, u"1.209,99"_s, u"100,83"_s, u"100,0 %"_s}));
    EXPECT_EQ(control<QLabel>(costs(), "LabelSaved")->text(),
              u"Durch Kündigungen gespart: 480,00 € pro Jahr (1 "
              "Vertrag beendet in den letzten 12 Monaten)"_s);
    EXPECT_EQ(
        costs().priceChangeModel().rows(),
        QVector<QStringList>({{u"Handy AG"_s, u"01.06.2026"_s, u"12,99 → 9,99"_s, u"−3,00 €"_s}}));
}

} // namespace
