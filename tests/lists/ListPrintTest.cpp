#include "lists/ui/ContractListWindow.h"
#include "lists/ui/ListPrinter.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"
#include "widgets/StatusPanels.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

int pdfPages(const QString& path) {
    QProcess tool;
    tool.start(popplerTool(u"pdfinfo"_s), {path});
    tool.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Pages:"_s))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

PrintableList contractColumns() {
    return {{QString(), u"SatzNr"_s, u"Vertrag"_s, u"Kündigungstermin"_s, u"Unternehmen"_s},
            {5, 60, 220, 120, 300},
            {}};
}

class ListPrint : public MainWindowFixture {
  protected:
    ContractListWindow& openList(const QByteArray& lines) {
        writeContractFile(lines);
        start();
        click("ToolButton2");
        return *windows().contractListWindow();
    }
    QString pdfFile() const { return dataDir() + u"listefaellige.pdf"_s; }
    // Prints rows straight into a PDF file of the test folder.
    QString render(const PrintableList& list, int* rowsPerPage = nullptr) {
        const QString path = m_folder.path(u"direct.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (rowsPerPage)
            *rowsPerPage = listLayout(printer, list, ListPrintSettings{}).RPP;
        QString error;
        EXPECT_TRUE(renderList(printer, list, ListPrintSettings{}, today(), &error))
            << error.toStdString();
        return path;
    }
};

TEST_F(ListPrint, PdfHoldsHeaderHeadingsAndCellsAndIsOpened) {
    ContractListWindow& list = openList("Stadtwerke Nord;;s@x.de;;24.11.2027;Strom\r\nGaswerk S\xFC"
                                        "d;;g@x.de;;;Gas\r\n");
    QTest::mouseClick(control<QToolButton>(list, "ButtonSave"), Qt::LeftButton);

    ASSERT_TRUE(QFileInfo::exists(pdfFile()));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(pdfFile())});
    EXPECT_EQ(pdfPages(pdfFile()), 1);
    const QString text = pdfText(pdfFile());
    for (const QString& expected :
         {u"Date: 15.12.2026 Page: 1 / 1"_s, u"SatzNr"_s, u"Vertrag"_s,
          u"Kündigungstermin"_s /* whole: the column widens */, u"Unternehmen"_s,
          u"Stadtwerke Nord"_s, u"24.11.2027"_s, u"Gaswerk Süd"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(fileMode(pdfFile()), 0600) << "it lies in the data folder";
}

// The PDF is made whole in memory and then put in place: a PDF that cannot be written leaves
// what lies there as it was, says so, and opens nothing.
TEST_F(ListPrint, PdfThatCannotBeWrittenIsReportedAndNothingIsOpened) {
    ContractListWindow& list = openList("A;;a@x.de\r\n");
    ASSERT_TRUE(QDir().mkpath(pdfFile() + u"/inhalt"_s));
    QTest::mouseClick(control<QToolButton>(list, "ButtonSave"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains(u"listefaellige.pdf"_s))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(QFileInfo(pdfFile() + u"/inhalt"_s).isDir());
}

TEST_F(ListPrint, AskingForPdfOnThePrintButton) {
    ContractListWindow& list = openList("A;;a@x.de\r\n");
    dialogs.yesNoAnswers = {true};
    QTest::mouseClick(control<QToolButton>(list, "ToolButton2"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Als PDF speichern?"_s});
    EXPECT_TRUE(QFileInfo::exists(pdfFile()));
}

TEST_F(ListPrint, PaperGoesThroughThePrintDialogAndTheStatusReturns) {
    ContractListWindow& list = openList("A;;a@x.de\r\nB;;b@x.de\r\n");
    list.setPrintPause(0);
    const QString paper = m_folder.path(u"paper.pdf"_s);
    dialogs.yesNoAnswers = {false, false};
    dialogs.printerAnswers = {std::nullopt, paper};

    QTest::mouseClick(control<QToolButton>(list, "ToolButton2"),
                      Qt::LeftButton); // cancelled in the print dialog
    EXPECT_FALSE(QFileInfo::exists(paper));
    EXPECT_EQ(control<StatusPanels>(list, "StatusBar1")->text(1), u"2"_s);

    QTest::mouseClick(control<QToolButton>(list, "ToolButton2"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(paper));
    EXPECT_EQ(control<StatusPanels>(list, "StatusBar1")->text(0), QString());
    EXPECT_EQ(control<StatusPanels>(list, "StatusBar1")->text(1),
              u"Druckvorgang mit %1 gestartet."_s.arg(paper));
    EXPECT_TRUE(desktop.opened.isEmpty());
    QTRY_COMPARE(control<StatusPanels>(list, "StatusBar1")->text(0), u"Datensätze:"_s);
    EXPECT_EQ(control<StatusPanels>(list, "StatusBar1")->text(1), u"2"_s);
}

TEST_F(ListPrint, LongCellTextsStopAtTheirColumn) {
    PrintableList list = contractColumns();
    const QString longType = u"Rechtsschutz"_s.repeated(12);
    list.rows = {{QString(), u"1"_s, longType, u"01.01.2027"_s, u"Firma"_s}};
    const QString text = pdfText(render(list));
    EXPECT_TRUE(text.contains(u"RechtsschutzRechtsschutz"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(longType));
    EXPECT_TRUE(text.contains(u"01.01.2027"_s));
}

// The due list's note goes on in the lines below where its column is too narrow, and the rows
// after it move down.
TEST_F(ListPrint, AWrappingLastColumnStandsWholeOnItsLines) {
    PrintableList list{{QString(), u"SatzNr"_s, u"Vertrag"_s, u"Kündigungstermin"_s,
                        u"Unternehmen"_s, u"Hinweis"_s},
                       {5, 60, 120, 120, 170, 240},
                       {}};
    const QString note = u"Bestätigung fehlt – gekündigt am 20.11.2026 zum 31.12.2026 "
                         "(Vertragsform vorgeschlagen) und noch mehr Worte, die nicht passen"_s;
    list.rows = {{QString(), u"1"_s, u"Strom"_s, u"24.11.2026"_s, u"Stadtwerke"_s, note},
                 {QString(), u"2"_s, u"Gas"_s, u"01.12.2026"_s, u"Gaswerk"_s, u"verspätet"_s}};
    const QString cut = pdfText(render(list)).simplified();
    EXPECT_FALSE(cut.contains(u"die nicht passen"_s)) << cut.toStdString();

    list.wrapLastColumn = true;
    const QString text = pdfText(render(list)).simplified();
    for (const QString& word : note.split(u' '))
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(u"2 Gas 01.12.2026 Gaswerk verspätet"_s)) << text.toStdString();
    EXPECT_EQ(pdfPages(render(list)), 1);
}

TEST_F(ListPrint, FullPageThenOneMoreRowOnASecondPage) {
    PrintableList list = contractColumns();
    int rpp = 0;
    render(list, &rpp);
    ASSERT_GT(rpp, 10);
    for (int i = 1; i <= rpp; ++i)
        list.rows.append(
            {QString(), QString::number(i), u"Vertrag %1"_s.arg(i), QString(), u"Firma"_s});
    EXPECT_EQ(pdfPages(render(list)), 1);

    list.rows.append(
        {QString(), QString::number(rpp + 1), u"Letzte Zeile"_s, QString(), u"Firma"_s});
    const QString path = render(list);
    EXPECT_EQ(pdfPages(path), 2);
    const QString text = pdfText(path);
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u"Page: 1 / 2"_s));
    EXPECT_FALSE(pages[0].contains(u"Letzte Zeile"_s));
    EXPECT_TRUE(pages[1].contains(u"Letzte Zeile"_s));
    EXPECT_TRUE(pages[1].contains(u"Page: 2 / 2"_s));
}

TEST_F(ListPrint, EmptyListIsOneBlankPage) {
    const QString path = render(contractColumns());
    EXPECT_EQ(pdfPages(path), 1);
    EXPECT_TRUE(pdfText(path).trimmed().isEmpty());
}

TEST_F(ListPrint, PageTooSmallForOneRowIsRefused) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = m_folder.path(u"tiny.pdf"_s);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QSizeF(2, 2), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QString error;
    EXPECT_FALSE(renderList(printer, contractColumns(), ListPrintSettings{}, today(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
