#include "csv/ui/CsvImportWindow.h"

#include "app/WindowSet.h"
#include "history/HistoryStore.h"
#include "lists/ui/ContractListWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class CsvWindowTest : public MainWindowFixture {
  protected:
    static constexpr const char* kContracts = "Stadtwerke;;s@x.de;;;Strom;;;;;;;;;S-1;;;\r\n";
    QString importFile() const {
        return m_folder.writeFile(u"import.csv"_s, "Firma;Kundennummer;Art\n"
                                                   "Stadtwerke;S-1;Strom\n"
                                                   "Gaswerk;G-1;Gas\n"
                                                   "Bank;B-1;Konto\n"
                                                   ";X;ohne Firma\n");
    }
    // A file of `count` new contracts, "Firma 0" to "Firma <count − 1>".
    QString manyRows(const QString& name, int count) const {
        QByteArray rows = "Firma;Kundennummer\n";
        for (int i = 0; i < count; ++i)
            rows += "Firma " + QByteArray::number(i) + ";K-" + QByteArray::number(i) + '\n';
        return m_folder.writeFile(name, rows);
    }
    void importThrough(std::function<void(CsvImportWindow*)> act) {
        dialogs.fileAnswers.push_back({importFile()});
        whenModalShown<CsvImportWindow>(std::move(act));
        control<QAction>(window(), "MenuCsvImport")->trigger();
    }
};

TEST_F(CsvWindowTest, PreviewThenSaveQuestionThenOneWriteAndTheListFollows) {
    writeContractFile(kContracts);
    start();
    click("ToolButton2"); // the contract list is open
    typeInto(ContractField::Street, u"Weg 1"_s);
    dialogs.yesNoAnswers.push_back(true); // "Änderungen speichern?"
    importThrough([this](CsvImportWindow* preview) {
        EXPECT_EQ(preview->windowTitle(), u"CSV importieren"_s);
        EXPECT_EQ(control<QTabWidget>(*preview, "Tabs")->tabText(0), u"Neu (2)"_s);
        EXPECT_EQ(control<QTabWidget>(*preview, "Tabs")->tabText(1), u"Schon vorhanden (1)"_s);
        EXPECT_EQ(control<QTabWidget>(*preview, "Tabs")->tabText(2), u"Nicht lesbar (1)"_s);
        EXPECT_EQ(control<QLabel>(*preview, "LabelSummary")->text(),
                  u"Aus \"import.csv\" kommen 2 neue Verträge hinzu. 1 Zeile ist schon vorhanden "
                  "und wird übersprungen. 1 Zeile lässt sich nicht importieren.\n"
                  "Ohne E-Mail (2): Zeilen 3, 4 – vor dem Speichern im Hauptfenster "
                  "nachzutragen."_s);
        EXPECT_EQ(preview->addedModel().rows().size(), 2);
        EXPECT_EQ(preview->problemsModel().rows()[0][4], u"kein Unternehmen"_s);
        EXPECT_TRUE(dialogs.texts().filter(u"speichern"_s).isEmpty()); // not asked yet
        EXPECT_EQ(contractBytes(), QByteArray(kContracts)); // nothing written before "Importieren"
        QTest::mouseClick(control<QPushButton>(*preview, "ButtonImport"), Qt::LeftButton);
    });
    // The file dialog, then the save question, then the outcome.
    EXPECT_EQ(dialogs.shown[0].caption, u"CSV importieren"_s);
    EXPECT_EQ(dialogs.texts(), QStringList({QString(), u"Änderungen speichern?"_s,
                                            u"2 Verträge wurden importiert."_s}));
    EXPECT_EQ(contractBytes(), "Stadtwerke;Weg 1;s@x.de;;;Strom;;;;;;;;;S-1;;;Zusatzinfo\r\n"
                               "Gaswerk;;;;;Gas;;;;;;;;;G-1;;;\r\n"
                               "Bank;;;;;Konto;;;;;;;;;B-1;;;\r\n");
    EXPECT_EQ(status(3), u"3"_s);
    EXPECT_EQ(windows().contractListWindow()->model().rowCount(), 3);
}

// "Ja" for a contract that cannot be stored (no e-mail): the import stops, the typed change stays.
TEST_F(CsvWindowTest, AnIncompleteRecordAtTheSaveQuestionStopsTheImport) {
    writeContractFile("Stadtwerke;;;;;Strom;;;;;;;;;S-1;;;\r\n");
    start();
    typeInto(ContractField::Street, u"Weg 1"_s);
    dialogs.yesNoAnswers.push_back(true);
    importThrough([](CsvImportWindow* preview) {
        QTest::mouseClick(control<QPushButton>(*preview, "ButtonImport"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts(), QStringList({QString(), u"Änderungen speichern?"_s,
                                            u"Datensatz unvollständig!\nEs fehlt: E-Mail"_s}));
    EXPECT_EQ(fieldText(ContractField::Street), u"Weg 1"_s);
    EXPECT_EQ(contractBytes(), QByteArray("Stadtwerke;;;;;Strom;;;;;;;;;S-1;;;\r\n"));
}

TEST_F(CsvWindowTest, ChangesNotKeptAtTheSaveQuestionLeaveTheScreen) {
    writeContractFile(kContracts);
    start();
    typeInto(ContractField::Street, u"Weg 1"_s);
    dialogs.yesNoAnswers.push_back(false);
    importThrough([](CsvImportWindow* preview) {
        QTest::mouseClick(control<QPushButton>(*preview, "ButtonImport"), Qt::LeftButton);
    });
    EXPECT_EQ(fieldText(ContractField::Street), QString());
    EXPECT_FALSE(contractBytes().contains("Weg 1"));
    EXPECT_TRUE(contractBytes().endsWith("Bank;;;;;Konto;;;;;;;;;B-1;;;\r\n"));
}

TEST_F(CsvWindowTest, CancelledPreviewWritesNothing) {
    writeContractFile(kContracts);
    start();
    importThrough([](CsvImportWindow* preview) {
        QTest::mouseClick(control<QPushButton>(*preview, "ButtonCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(contractBytes(), QByteArray(kContracts));
    EXPECT_EQ(dialogs.texts(), QStringList({QString()})); // the file dialog alone
}

TEST_F(CsvWindowTest, FileWithoutCompanyColumnIsRefusedBeforeThePreview) {
    start();
    dialogs.fileAnswers.push_back({m_folder.writeFile(u"x.csv"_s, "Name;Nummer\nA;1\n")});
    control<QAction>(window(), "MenuCsvImport")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(
        dialogs.shown[1].text.startsWith(u"Die Datei hat keine Spalte für das Unternehmen"_s));
    EXPECT_EQ(windows().contractListWindowIfBuilt(), nullptr);
}

TEST_F(CsvWindowTest, ExportWritesTheFileTheUserChose) {
    writeContractFile(kContracts);
    start();
    // The date of conclusion comes from the contract's history.
    ASSERT_TRUE(history()
                    .setAttribute({u"Stadtwerke"_s, u"S-1"_s, 1}, ContractLaw::concludedAttribute(),
                                  u"2024-03-15"_s)
                    .ok);
    const QString target = m_folder.path(u"vertraege.csv"_s);
    dialogs.fileAnswers.push_back({target});
    control<QAction>(window(), "MenuCsvExport")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(u"/kalvenor-vertraege.csv"_s));
    EXPECT_EQ(dialogs.shown[1].text, u"Die Verträge wurden als CSV gespeichert:\n"_s + target);
    const QByteArray csv = readWholeFile(target);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFUnternehmen*;"));
    EXPECT_TRUE(
        csv.endsWith("\r\nStadtwerke;;s@x.de;;;Strom;;;;;;;;;S-1;;;;15.03.2024;;;;;;;;;;;;;;;\r\n"));
}

// The file dialog asks before it replaces a file, but the contract file is never a target.
TEST_F(CsvWindowTest, ExportsRefuseTheProgramsOwnFiles) {
    writeContractFile(kContracts);
    start();
    const QByteArray before = contractBytes();
    dialogs.fileAnswers.push_back({contractFile()});
    control<QAction>(window(), "MenuCsvExport")->trigger();
    dialogs.fileAnswers.push_back({contractFile()});
    control<QAction>(window(), "MenuKalender")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 4);
    for (int i : {1, 3}) {
        EXPECT_EQ(dialogs.shown[i].icon, MessageIcon::Error);
        EXPECT_TRUE(dialogs.shown[i].text.contains(u"wird nicht überschrieben"_s))
            << dialogs.shown[i].text.toStdString();
    }
    EXPECT_EQ(contractBytes(), before);
}

// A file of many rows is read beside the window, which shows how far it got; "Abbrechen" ends
// the import before anything is shown or written.
TEST_F(CsvWindowTest, ALargeFileIsPlannedInTheBackgroundAndCanBeCancelled) {
    writeContractFile(kContracts);
    start();
    dialogs.fileAnswers.push_back({manyRows(u"gross.csv"_s, 1000000)});
    bool cancelled = false;
    whenModalShown<QProgressDialog>([&cancelled](QProgressDialog* progress) {
        EXPECT_EQ(progress->windowTitle(), u"CSV importieren"_s);
        EXPECT_TRUE(progress->labelText().contains(u"gross.csv"_s));
        auto* cancel = progress->findChild<QPushButton*>(u"ButtonCancel"_s);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), u"Abbrechen"_s);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    });
    control<QAction>(window(), "MenuCsvImport")->trigger();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(dialogs.shown.size(), 1); // only the file dialog
    EXPECT_EQ(contractBytes(), QByteArray(kContracts));
}

// Counts in the preview read as German numbers do.
TEST_F(CsvWindowTest, CountsHaveThousandsSeparators) {
    writeContractFile(kContracts);
    start();
    dialogs.fileAnswers.push_back({manyRows(u"mittel.csv"_s, 1234)});
    whenModalShown<CsvImportWindow>([](CsvImportWindow* preview) {
        EXPECT_EQ(control<QTabWidget>(*preview, "Tabs")->tabText(0), u"Neu (1.234)"_s);
        EXPECT_TRUE(control<QLabel>(*preview, "LabelSummary")
                        ->text()
                        .contains(u"kommen 1.234 neue Verträge"_s))
            << control<QLabel>(*preview, "LabelSummary")->text().toStdString();
        preview->reject();
    });
    control<QAction>(window(), "MenuCsvImport")->trigger();
}

// The preview shows what it changed and, ticked, imports the rows it cannot read as well.
TEST_F(CsvWindowTest, ChangedValuesAreShownAndUnreadableRowsCanBeImportedAnyway) {
    writeContractFile(kContracts);
    start();
    const QString longName = u"Gemeinschaftsstadtwerke Energieversorgung Nord-Ost GmbH & Co. KG"_s;
    dialogs.fileAnswers.push_back({m_folder.writeFile(
        u"werte.csv"_s, "Firma;Kundennummer;Ende;Kündigungsfrist;Zusatzinfo\n" + longName.toUtf8() +
                            ";L-1;31.03.27;3 Monate;\n"
                            "Kein Tag;K-1;31.06.2027;90;Tarif A\n")});
    whenModalShown<CsvImportWindow>([&longName](CsvImportWindow* preview) {
        const QVector<QStringList>& added = preview->addedModel().rows();
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added[0][4], u"Vertragsende: 31.03.27 → 31.03.2027; Kündigungsfrist: "
                               "3 Monate → 90 Tage"_s);
        EXPECT_EQ(preview->problemsModel().rows()[0][4],
                  u"Vertragsende „31.06.2027“ ist kein Datum"_s);
        // The company column is as wide as the long name; the cell's tooltip holds it whole.
        EXPECT_GE(
            control<QTreeView>(*preview, "ListAdded")->columnWidth(1),
            control<QTreeView>(*preview, "ListAdded")->fontMetrics().horizontalAdvance(longName));
        EXPECT_EQ(preview->addedModel().data(preview->addedModel().index(0, 1), Qt::ToolTipRole),
                  longName);
        EXPECT_TRUE(control<QCheckBox>(*preview, "CheckAnyway")->isVisibleTo(preview));
        EXPECT_TRUE(control<QCheckBox>(*preview, "CheckAnyway")
                        ->text()
                        .contains(u"trotzdem importieren"_s));
        control<QCheckBox>(*preview, "CheckAnyway")->setChecked(true);
        QTest::mouseClick(control<QPushButton>(*preview, "ButtonImport"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuCsvImport")->trigger();
    const QByteArray bytes = contractBytes();
    EXPECT_TRUE(bytes.contains(";L-1;31.03.2027;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Kein Tag;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(";Tarif A | 31.06.2027;")) << bytes.toStdString();
    EXPECT_EQ(dialogs.texts().last(), u"2 Verträge wurden importiert."_s);
}

// A bank's file in the preview: the changes column says what it holds, ticking "trotzdem
// importieren" counts the rows it adds, and an unknown column assigned to a field is read as it.
TEST_F(CsvWindowTest, ABanksFileIsPreviewedWithItsCountsAndAssignableColumns) {
    writeContractFile(kContracts);
    start();
    dialogs.fileAnswers.push_back(
        {m_folder.writeFile(u"bank.csv"_s, "Firma;Buchungstext;Abschlag;Ende\n"
                                           "Gaswerk;Gas;45,00;31.03.2027\n"
                                           "Funk AG;Handy;9,99;31.06.2027\n")});
    whenModalShown<CsvImportWindow>([](CsvImportWindow* preview) {
        auto* summary = control<QLabel>(*preview, "LabelSummary");
        auto* tabs = control<QTabWidget>(*preview, "Tabs");
        EXPECT_EQ(preview->addedModel().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
                  u"Geändert"_s);
        EXPECT_EQ(preview->addedModel().rows()[0][4],
                  u"Kosten/Jahr: Abschlag 45,00 × 12 = 540,00"_s);
        EXPECT_TRUE(summary->text().startsWith(u"Aus \"bank.csv\" kommt 1 neuer Vertrag hinzu. "
                                               "1 Zeile lässt sich nicht importieren."_s))
            << summary->text().toStdString();
        EXPECT_TRUE(summary->text().contains(u"Unbekannte Spalten, nicht importiert: "
                                             "Buchungstext"_s));

        control<QCheckBox>(*preview, "CheckAnyway")->setChecked(true);
        EXPECT_TRUE(
            summary->text().startsWith(u"Aus \"bank.csv\" kommen 2 neue Verträge hinzu.\n"_s))
            << summary->text().toStdString();
        EXPECT_EQ(tabs->tabText(0), u"Neu (2)"_s);
        control<QCheckBox>(*preview, "CheckAnyway")->setChecked(false);
        EXPECT_EQ(tabs->tabText(0), u"Neu (1)"_s);

        // "Buchungstext" becomes the contract type.
        auto* column = control<QComboBox>(*preview, "ComboColumn1");
        EXPECT_TRUE(column->isVisibleTo(preview));
        EXPECT_EQ(column->currentText(), u"nicht importieren"_s);
        column->setFocus();
        const int type = column->findText(u"Vertragsart"_s);
        ASSERT_GT(type, 0);
        while (column->currentIndex() < type)
            QTest::keyClick(column, Qt::Key_Down);
        EXPECT_EQ(preview->addedModel().rows()[0][3], u"Gas"_s);
        EXPECT_FALSE(summary->text().contains(u"Unbekannte Spalten"_s))
            << summary->text().toStdString();
        QTest::mouseClick(control<QPushButton>(*preview, "ButtonImport"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuCsvImport")->trigger();
    EXPECT_TRUE(contractBytes().contains("Gaswerk;;;;;Gas;;;;;;;;540,00;;31.03.2027;;\r\n"))
        << contractBytes().toStdString();
}

} // namespace
