#include "statement/StatementFile.h"

#include "statement/CamtReader.h"
#include "statement/Mt940Reader.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"

#include "TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString& name) {
    return QStringLiteral(KALVENOR_SOURCE_DIR "/tests/statement/fixtures/") + name;
}

QByteArray fixtureBytes(const QString& name) {
    QFile file(fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// One booking in a line: day, D/C (R when reversed), cents, name, IBAN, creditor id, mandate,
// end-to-end id, bank reference, text.
std::string describe(const Booking& b) {
    return QStringList{b.day.toString(Qt::ISODate),
                       QString(b.isDebit() ? u'D' : u'C') + (b.reversal ? u"R"_s : QString()),
                       QString::number(b.cents),
                       b.name,
                       b.iban,
                       b.creditorId,
                       b.mandate,
                       b.endToEnd,
                       b.bankReference,
                       b.text}
        .join(u'|')
        .toStdString();
}

std::vector<std::string> describeAll(const QList<Booking>& bookings) {
    std::vector<std::string> lines;
    for (const Booking& booking : bookings)
        lines.push_back(describe(booking));
    return lines;
}

struct FormatCase {
    const char* file;
    StatementFile::Format format;
    qsizetype notBooked;
    std::vector<std::string> bookings;
};

class StatementFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(StatementFormats, ReadsEveryFieldOfTheBookedEntries) {
    const FormatCase& c = GetParam();
    const StatementFile::Result result = StatementFile::read(fixture(QString::fromUtf8(c.file)));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.format, c.format);
    EXPECT_EQ(result.notBooked, c.notBooked);
    EXPECT_EQ(describeAll(result.bookings), c.bookings);
}

using F = StatementFile::Format;
INSTANTIATE_TEST_SUITE_P(
    Files, StatementFormats,
    testing::Values(
        // 001.02: pieces of the text joined as they stand, a pending entry left out, a reversal.
        FormatCase{"camt053-v02.xml",
                   F::Camt,
                   1,
                   {"2026-12-01|D|2990|Fitnesswelt GmbH|DE02120300000000202051|DE98ZZZ09999999999|"
                    "M-FIT-0815|FW-2026-12|REF-A1|Mitgliedsbeitrag Dezember Vertrag 4711-08",
                    "2026-12-04|CR|2990|Fitnesswelt GmbH||DE98ZZZ09999999999|M-FIT-0815|"
                    "FW-2026-12|REF-A2|Rueckbuchung"}},
        // 001.04: a batch of two details, each its own amount; NOTPROVIDED is no reference; the
        // day of a date with time; a creditor id without the SEPA scheme is none.
        FormatCase{"camt053-v04.xml",
                   F::Camt,
                   0,
                   {"2027-01-04|D|9600|Stadtwerke Talheim GmbH|DE44500105175407324931|"
                    "DE11ZZZ00000000001|SW-1||SAMMLER-9|Abschlag Strom 01/2027",
                    "2027-01-04|D|1099|Spotify AB|||SPOT-3|SP-77|SAMMLER-9|Premium"}},
        // 001.08: parties inside <Pty>, the status in <Cd>, a credit names its payer.
        FormatCase{"camt053-v08.xml",
                   F::Camt,
                   1,
                   {"2027-02-01|D|2990|Fitnesswelt GmbH|DE02120300000000202051|"
                    "DE98ZZZ09999999999|M-FIT-0815|FW-2027-02|REF-C1|Mitgliedsbeitrag Februar",
                    "2027-02-01|C|150000|Arbeitgeber KG|DE89370400440532013000||||REF-C2|"
                    "Lohn Januar"}},
        // MT940: ?20–?29 joined across a line break, the keys split; the entry day's year
        // across the turn of the year; RD returns a debit.
        FormatCase{"statement.mt940",
                   F::Mt940,
                   0,
                   {"2026-12-31|D|2990|Fitnesswelt GmbH|DE02120300000000202051|"
                    "DE98ZZZ09999999999|M-FIT-0815|FW-2026-12|BANKREF-1|Mitgliedsbeitrag Dezember",
                    "2027-01-02|D|1099|Spotify AB|||SPOT-3|||Premium",
                    "2027-01-05|CR|2990|Fitnesswelt GmbH|||M-FIT-0815|FW-2026-12|BANKREF-3|"}},
        FormatCase{"sparkasse.csv",
                   F::Csv,
                   1,
                   {"2026-12-01|D|2990|Fitnesswelt GmbH|DE02120300000000202051|"
                    "DE98ZZZ09999999999|M-FIT-0815|FW-2026-12||Mitgliedsbeitrag Dezember"}},
        // DKB: the payee of a debit, the payer of a credit, stand in columns of their own.
        FormatCase{"dkb.csv",
                   F::Csv,
                   0,
                   {"2027-01-04|D|1099|Spotify AB|SE0000000000000000000001|SE12ZZZ556703748501|"
                    "SPOT-3|SP-77||Premium",
                    "2027-01-05|C|150000|Arbeitgeber KG|DE89370400440532013000|||||Lohn"}},
        // ING: Windows-1252, lines above the header.
        FormatCase{"ing.csv",
                   F::Csv,
                   0,
                   {"2027-01-03|D|9600|Stadtwerke Talheim GmbH||||||"
                    "Abschlag Strom 01/2027 Kundennr 55512"}}));

TEST(StatementFile, NamesTheLayoutOfABankCsv) {
    EXPECT_EQ(StatementFile::read(fixture(u"sparkasse.csv"_s)).layout, u"Sparkasse (CSV-CAMT)"_s);
    EXPECT_EQ(StatementFile::read(fixture(u"dkb.csv"_s)).layout, u"DKB"_s);
    EXPECT_EQ(StatementFile::read(fixture(u"ing.csv"_s)).layout, u"ING"_s);
}

TEST(StatementFile, RefusesAnotherCamtVersionWithItsNumber) {
    const StatementFile::Result result = StatementFile::read(fixture(u"camt053-v03.xml"_s));
    EXPECT_TRUE(result.bookings.isEmpty());
    EXPECT_EQ(result.error, u"„camt053-v03.xml“: camt.053-Version 001.03 wird nicht unterstützt"_s);
}

TEST(StatementFile, AnUnknownCsvLayoutWaitsForItsColumnsThenReadsWithThem) {
    const StatementFile::Result first = StatementFile::read(fixture(u"unknown-layout.csv"_s));
    ASSERT_TRUE(first.unassigned);
    EXPECT_TRUE(first.error.isEmpty());
    EXPECT_TRUE(first.bookings.isEmpty());

    BankCsv::Columns columns;
    columns.day = 0;
    columns.name = 1;
    columns.amount = 2;
    columns.text = 3;
    ASSERT_EQ(BankCsv::Columns::fromText(columns.toText()), columns);
    const QString key = BankCsv::headerKey(*first.unassigned);
    const StatementFile::Result second =
        StatementFile::read(fixture(u"unknown-layout.csv"_s), [&](const QString& asked) {
            return asked == key ? std::optional(columns) : std::nullopt;
        });
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(describeAll(second.bookings),
              std::vector<std::string>{"2027-01-07|D|1099|Spotify AB||||||Premium"});
    EXPECT_FALSE(BankCsv::Columns::fromText(u"day=x"_s));
    EXPECT_FALSE(BankCsv::Columns::fromText(u"colour=2"_s));
}

TEST(StatementFile, ReadsAZipOfStatementsAndRefusesNamesThatLeaveTheFolder) {
    TempFolder folder;
    const QString zip = folder.path(u"auszuege.zip"_s);
    ZipFixtures::writeArchive(zip, {{"2026-12/auszug1.xml", fixtureBytes(u"camt053-v02.xml"_s)},
                                    {"2027-01/auszug2.XML", fixtureBytes(u"camt053-v08.xml"_s)},
                                    {"liesmich.txt", "kein Auszug"}});
    const StatementFile::Result read = StatementFile::read(zip);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.format, StatementFile::Format::CamtZip);
    EXPECT_EQ(read.bookings.size(), 4);
    EXPECT_EQ(read.notBooked, 2);

    for (const QByteArray& name : {QByteArray("../auszug.xml"), QByteArray("/etc/auszug.xml"),
                                   QByteArray("a/../../auszug.xml")}) {
        const QString tricky = folder.path(u"tricky.zip"_s);
        ZipFixtures::writeArchive(tricky, {{"gut.xml", fixtureBytes(u"camt053-v02.xml"_s)},
                                           {name, fixtureBytes(u"camt053-v02.xml"_s)}});
        const StatementFile::Result refused = StatementFile::read(tricky);
        EXPECT_TRUE(refused.bookings.isEmpty()) << name.toStdString();
        EXPECT_TRUE(refused.error.contains(u"unzulässigen Namen"_s)) << refused.error.toStdString();
    }
    // An entry that is not camt.053 names the archive and the entry.
    const QString wrong = folder.path(u"falsch.zip"_s);
    ZipFixtures::writeArchive(wrong, {{"a.xml", fixtureBytes(u"camt053-v03.xml"_s)}});
    EXPECT_EQ(StatementFile::read(wrong).error,
              u"„falsch.zip“, Eintrag „a.xml“: camt.053-Version 001.03 wird nicht unterstützt"_s);
}

struct NotAStatement {
    const char* name;
    QByteArray bytes;
    const char* says;
};

class HostileFiles : public testing::TestWithParam<NotAStatement> {};

TEST_P(HostileFiles, AreRefusedWithAGermanMessageNamingTheFile) {
    TempFolder folder;
    const QString name = QString::fromUtf8(GetParam().name);
    const StatementFile::Result result =
        StatementFile::read(folder.writeFile(name, GetParam().bytes));
    EXPECT_TRUE(result.bookings.isEmpty());
    EXPECT_FALSE(result.unassigned);
    EXPECT_TRUE(result.error.startsWith(u"„"_s + name + u"“"_s)) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(GetParam().says)))
        << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFiles,
    testing::Values(
        NotAStatement{"bild.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                      "kein Kontoauszug"},
        NotAStatement{"brief.txt", "Sehr geehrte Damen und Herren,\nanbei.\n", "kein Kontoauszug"},
        NotAStatement{"andere.xml",
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02\"/>",
                      "kein Kontoauszug"},
        NotAStatement{"kaputt.xml",
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                      "<BkToCstmrStmt><Stmt><Ntry><Amt>1.00</Amt></Stmt>",
                      "fehlerhaft"},
        NotAStatement{"lacher.xml",
                      "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">&b;"
                      "</Document>",
                      "DTD"},
        NotAStatement{"kaputt.zip", "PK\x03\x04 this is no archive", "beschädigt"},
        NotAStatement{"kaputt.mt940", ":20:X\n:61:ABCDEF\n:86:x\n", "Umsatzzeile"}));

TEST(StatementFile, CutsHugeFieldsAndReadsAStatementOfFiftyThousandBookings) {
    QByteArray xml = "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
                     "<BkToCstmrStmt><Stmt>";
    const QByteArray hugeName(5 * 1024 * 1024, 'N');
    xml += "<Ntry><Amt>1.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
           "<BookgDt><Dt>2027-01-01</Dt></BookgDt><NtryDtls><TxDtls><RltdPties><Cdtr><Pty><Nm>" +
           hugeName + "</Nm></Pty></Cdtr></RltdPties></TxDtls></NtryDtls></Ntry>";
    for (int i = 0; i < 50000; ++i)
        xml += "<Ntry><Amt Ccy=\"EUR\">" + QByteArray::number(i % 100) +
               ".25</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>2027-01-" +
               QByteArray::number(10 + i % 18) + "</Dt></BookgDt><AcctSvcrRef>R" +
               QByteArray::number(i) + "</AcctSvcrRef><NtryDtls><TxDtls><Refs><MndtId>M" +
               QByteArray::number(i % 997) + "</MndtId></Refs><RltdPties><Cdtr><Pty><Nm>Firma " +
               QByteArray::number(i % 1000) +
               "</Nm></Pty></Cdtr></RltdPties><RmtInf><Ustrd>Beitrag</Ustrd></RmtInf></TxDtls>"
               "</NtryDtls></Ntry>";
    xml += "</Stmt></BkToCstmrStmt></Document>";
    const CamtReader::Result result = CamtReader::read(xml);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.bookings.size(), 50001);
    EXPECT_EQ(result.bookings.first().name.size(), BookingText::kMaxField);
    EXPECT_EQ(result.bookings.last().cents, 9925);
    EXPECT_EQ(result.bookings.last().bankReference, u"R49999"_s);
}

TEST(Mt940, SplitsTheStructuredPurposeAndTakesNoReferenceForNotProvided) {
    Booking booking;
    Mt940Reader::readDetails(u"105?00LASTSCHRIFT?20EREF+NOTPROVIDED?21MREF+M1 CRED+DE1"
                             u"?22ABWA+Andere GmbH SVWZ+Beitrag?23 2027?32Verein?33 e. V."_s,
                             booking);
    EXPECT_EQ(booking.endToEnd, QString());
    EXPECT_EQ(booking.mandate, u"M1"_s);
    EXPECT_EQ(booking.creditorId, u"DE1"_s);
    EXPECT_EQ(booking.text, u"Beitrag 2027"_s);
    EXPECT_EQ(booking.name, u"Verein e. V."_s);
}

} // namespace
