#include "letters/CancellationLetter.h"

#include "documents/DocumentIndex.h"
#include "settings/ExtrasSettings.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace CancellationLetter;

namespace {

const QDate kToday{2026, 12, 16};

ContractRecord contract(const QString& line) {
    return ContractRecord::fromLine(line);
}

const SenderData kSender{u"Jörg Müller"_s, u"Lindenweg 7"_s, u"24103 Kiel"_s,
                         u"joerg@example.org"_s, QString()};

class CancellationLetterTest : public ::testing::Test {
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
};

TEST_F(CancellationLetterTest, RecipientComesFromTheAddressFieldsAndNamesWhatIsMissing) {
    const Recipient full =
        recipient(contract(u"Stadtwerke Süd ;Hauptstr. 1;;;;Strom;Deutschland;;80331; München"_s));
    EXPECT_EQ(full.lines, QStringList({u"Stadtwerke Süd"_s, u"Hauptstr. 1"_s, u"80331 München"_s}));
    EXPECT_TRUE(full.missing.isEmpty());

    const Recipient abroad =
        recipient(contract(u"Alpenstrom GmbH;Bahnhofstr. 3;;;;Strom;Österreich;;6020;Innsbruck"_s));
    EXPECT_EQ(abroad.lines.last(), u"ÖSTERREICH"_s);

    const Recipient bare = recipient(contract(u";;;;;Strom;;;;Kiel"_s));
    EXPECT_EQ(bare.lines, QStringList{u"Kiel"_s});
    EXPECT_EQ(bare.missing, QStringList({u"Unternehmen"_s, u"Straße"_s, u"PLZ"_s}));
}

// Today is 16.12.2026. An end whose deadline has passed cannot be reached any more: the letter
// names the next one, moved on by the contract's term.
TEST_F(CancellationLetterTest, EndDateIsTheNextOneThatCanStillBeReached) {
    struct Row {
        const char* start;
        const char* end;
        const char* notice;
        EndDate::State state;
        QDate named;          // the end the letter names
        QDate passedDeadline; // when the contract's own end could not be reached
        const char* note;     // part of the window's note; empty when there is none
    };
    const Row rows[] = {
        {"", "31.03.2027", "30", EndDate::State::Usable, {2027, 3, 31}, {}, ""},
        // The last day: 23.12.2026 − 7 days is today.
        {"", "23.12.2026", "0", EndDate::State::Usable, {2026, 12, 23}, {}, ""},
        {"01.01.2026",
         "31.12.2026",
         "30",
         EndDate::State::Usable,
         {2027, 12, 31},
         {2026, 11, 24},
         "Die Kündigungsfrist zum Vertragsende 31.12.2026 ist am 24.11.2026 "
         "abgelaufen: das Schreiben nennt das nächstmögliche Ende, den 31.12.2027"},
        // A day too late: 22.12.2026 − 7 is yesterday.
        {"",
         "22.12.2026",
         "0",
         EndDate::State::Usable,
         {2027, 12, 22},
         {2026, 12, 15},
         "15.12.2026"},
        // Two years' term, the deadline missed: two years on.
        {"01.04.2025",
         "31.03.2027",
         "120",
         EndDate::State::Usable,
         {2029, 3, 31},
         {2026, 11, 24},
         "31.03.2029"},
        // An end long gone, a start that cannot be read: year by year to the next reachable one.
        {"irgendwann",
         "30.06.2020",
         "90",
         EndDate::State::Usable,
         {2027, 6, 30},
         {2020, 3, 25},
         "30.06.2027"},
        // A term of 100 days (no whole months).
        {"01.09.2026",
         "09.12.2026",
         "",
         EndDate::State::Usable,
         {2027, 3, 19},
         {2026, 12, 2},
         "19.03.2027"},
        {"", "  ", "30", EndDate::State::Missing, {}, {}, "kein Vertragsende eingetragen"},
        {"",
         "Ende März",
         "30",
         EndDate::State::Unreadable,
         {},
         {},
         "„Ende März“ ist kein lesbares Datum"},
        {"", "31.02.2027", "30", EndDate::State::Unreadable, {}, {}, "kein lesbares Datum"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.end);
        ContractRecord record;
        record[ContractField::StartDate] = QString::fromUtf8(row.start);
        record[ContractField::EndDate] = QString::fromUtf8(row.end);
        record[ContractField::NoticeDays] = QString::fromUtf8(row.notice);
        const EndDate end = endDate(record, kToday);
        EXPECT_EQ(end.state, row.state);
        EXPECT_EQ(end.date, row.named);
        EXPECT_EQ(end.passedDeadline, row.passedDeadline);
        const QString note = endDateNote(end, record[ContractField::EndDate]);
        EXPECT_TRUE(note.contains(QString::fromUtf8(row.note))) << note.toStdString();
        EXPECT_EQ(note.isEmpty(), std::string(row.note).empty());
        const QString text = body(record, Kind::Ordinary, QString(), end, kSender);
        if (row.named.isValid()) {
            EXPECT_TRUE(text.contains(u"fristgerecht zum "_s + longDate(row.named) +
                                      u", hilfsweise zum nächstmöglichen Zeitpunkt."_s))
                << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(u"fristgerecht zum nächstmöglichen Zeitpunkt."_s));
            EXPECT_FALSE(text.contains(u"hilfsweise"_s));
        }
    }
}

// What the contract lacked for the address, checked again against what the user typed.
TEST_F(CancellationLetterTest, TypedAddressLinesAnswerWhatWasMissing) {
    const QStringList all{u"Unternehmen"_s, u"Straße"_s, u"PLZ"_s, u"Ort"_s};
    const struct {
        QStringList missing;
        QStringList original;
        QStringList typed;
        QStringList still;
    } cases[] = {
        {{u"PLZ"_s}, {u"SW"_s, u"Weg 1"_s, u"Kiel"_s}, {u"SW"_s, u"Weg 1"_s, u"24103 Kiel"_s}, {}},
        {{u"PLZ"_s},
         {u"SW"_s, u"Weg 1"_s, u"Kiel"_s},
         {u"SW"_s, u"Weg 1"_s, u"Kiel"_s},
         {u"PLZ"_s}},
        {{u"Ort"_s}, {u"SW"_s, u"Weg 1"_s, u"24103"_s}, {u"SW"_s, u"Weg 1"_s, u"24103 Kiel"_s}, {}},
        {all, {}, {u"Gaswerk"_s}, {u"Straße"_s, u"PLZ"_s, u"Ort"_s}},
        {all, {}, {u"Gaswerk"_s, u"Postfach 1"_s, u"80331 München"_s}, {}},
        {{u"Straße"_s},
         {u"SW"_s, u"24103 Kiel"_s},
         {u"SW"_s, u""_s, u"24103 Kiel"_s},
         {u"Straße"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stillMissing(c.missing, c.original, c.typed), c.still)
            << c.typed.join(u'|').toStdString();
}

TEST_F(CancellationLetterTest, OrdinaryLetterAsksForConfirmationAndStopsTheDebit) {
    const ContractRecord record = contract(
        u"Stadtwerke;Hauptstr. 1;;;;Stromversorger;;;80331;München;;;30;;SW-4711;31.03.2027"_s);
    EXPECT_EQ(subject(record, Kind::Ordinary), u"Kündigung des Vertrags Nr. SW-4711"_s);
    const QString text = body(record, Kind::Ordinary, QString(), endDate(record, kToday), kSender);
    EXPECT_EQ(text,
              u"Sehr geehrte Damen und Herren,\n\n"
              "hiermit kündige ich meinen Vertrag (Stromversorger) mit der Vertragsnummer SW-4711 "
              "fristgerecht zum 31. März 2027, hilfsweise zum nächstmöglichen Zeitpunkt.\n\n"
              "Bitte bestätigen Sie mir den Eingang dieser Kündigung schriftlich und nennen Sie "
              "mir dabei das Datum, zu dem der Vertrag endet.\n\n"
              "Ein erteiltes Lastschriftmandat widerrufe ich zum Vertragsende; bitte buchen Sie "
              "danach keine Beträge mehr von meinem Konto ab.\n\n"
              "Mit freundlichen Grüßen\n\n\n"
              "Jörg Müller"_s);
}

TEST_F(CancellationLetterTest, ExtraordinaryLetterGivesTheReason) {
    const ContractRecord record = contract(u"Gaswerk;;;;;Gas;;;;;;;;;G-1;31.03.2027"_s);
    EXPECT_EQ(subject(record, Kind::Extraordinary),
              u"Außerordentliche Kündigung des Vertrags Nr. G-1"_s);
    const QString text = body(record, Kind::Extraordinary, u" Preiserhöhung zum 01.02.2027 "_s,
                              endDate(record, kToday), kSender);
    EXPECT_TRUE(text.contains(
        u"meinen Vertrag (Gas) mit der Vertragsnummer G-1 außerordentlich zum nächstmöglichen "
        "Zeitpunkt. Grund: Preiserhöhung zum 01.02.2027. Hilfsweise kündige ich ordentlich "
        "fristgerecht zum 31. März 2027, hilfsweise zum nächstmöglichen Zeitpunkt."_s))
        << text.toStdString();
    // Without number and type the letter still reads as a sentence.
    const ContractRecord bare = contract(u"Gaswerk"_s);
    EXPECT_EQ(subject(bare, Kind::Ordinary), u"Kündigung meines Vertrags"_s);
    EXPECT_TRUE(body(bare, Kind::Extraordinary, QString(), endDate(bare, kToday), kSender)
                    .contains(u"hiermit kündige ich meinen Vertrag außerordentlich zum "
                              "nächstmöglichen Zeitpunkt.\n\n"_s));
}

// The letter names the earliest end the law gives when it lies before the contract's own.
TEST_F(CancellationLetterTest, TheLetterNamesTheEarliestEndByLaw) {
    // The gym of the worked example: cancellable any time, received a week from today.
    const ContractRecord gym =
        contract(u"Kraftwerk Gym;;;;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;09.04.2027"_s);
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Subscription;
    facts.formConfirmed = true;
    facts.concluded = QDate(2023, 4, 10);
    facts.termMonths = 24;
    const EndDate byLaw =
        earliestEnd(endDate(gym, kToday), ContractLaw::assess(gym, facts, kToday));
    EXPECT_EQ(byLaw.date, QDate(2027, 1, 23));
    EXPECT_TRUE(body(gym, Kind::Ordinary, {}, byLaw, kSender)
                    .contains(u"fristgerecht zum 23. Januar 2027, hilfsweise zum "
                              "nächstmöglichen Zeitpunkt."_s));
    EXPECT_TRUE(endDateNote(byLaw, {}).startsWith(
        u"Laut Gesetz endet der Vertrag bei Kündigung heute frühestens am 23.01.2027"_s));

    // Individually agreed: the contract's own end stays.
    facts.form = ContractLaw::Form::Individual;
    EXPECT_EQ(earliestEnd(endDate(gym, kToday), ContractLaw::assess(gym, facts, kToday)).date,
              QDate(2027, 4, 9));
}

// A free trial cancelled in time ends with its last day: the letter cancels to it, until the
// trial's notice can no longer be met.
TEST_F(CancellationLetterTest, TheLetterCancelsATrialToItsEnd) {
    const ContractRecord streaming =
        contract(u"Flix;;;;23.11.2027;Streaming;;;;;;;38;;F-1;31.12.2027"_s);
    ContractLaw::Facts facts;
    facts.trial.lastDay = QDate(2027, 1, 31);
    facts.trial.noticeDays = 3;
    const QDate lastDayToAct(2027, 1, 21);
    const EndDate toTrial = earliestEnd(endDate(streaming, lastDayToAct),
                                        ContractLaw::assess(streaming, facts, lastDayToAct));
    EXPECT_EQ(toTrial.date, QDate(2027, 1, 31));
    EXPECT_TRUE(body(streaming, Kind::Ordinary, {}, toTrial, kSender)
                    .contains(u"fristgerecht zum 31. Januar 2027, hilfsweise zum "
                              "nächstmöglichen Zeitpunkt."_s));
    EXPECT_TRUE(
        endDateNote(toTrial, {})
            .startsWith(
                u"Die kostenlose Probezeit endet am 31.01.2027: das Schreiben kündigt zu diesem Tag"_s));
    const QDate dayAfter = lastDayToAct.addDays(1);
    EXPECT_EQ(
        earliestEnd(endDate(streaming, dayAfter), ContractLaw::assess(streaming, facts, dayAfter))
            .date,
        QDate(2027, 12, 31));
}

// The withdrawal names no end: it asks for the confirmation and the refund.
TEST_F(CancellationLetterTest, WithdrawalLetterAsksForTheRefund) {
    const ContractRecord streaming =
        contract(u"Flix;;;;23.11.2027;Streaming;;;;;;;38;;F-1;31.12.2027"_s);
    EXPECT_EQ(subject(streaming, Kind::Withdrawal), u"Widerruf des Vertrags Nr. F-1"_s);
    const QString text = body(streaming, Kind::Withdrawal, {}, endDate(streaming, kToday), kSender);
    EXPECT_TRUE(text.contains(u"hiermit widerrufe ich meinen Vertrag (Streaming) mit der "
                              "Vertragsnummer F-1.\n\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"binnen 14 Tagen nach seinem Eingang (§357 Abs. 1 BGB)"_s));
    EXPECT_FALSE(text.contains(u"kündige"_s));
    EXPECT_TRUE(text.endsWith(u"Jörg Müller"_s));
}

// A ten-year Hausrat: the letter names the end of the next insurance year in reach, not the
// term's end. On 17.12.2026 the seventh year (receipt by 23.12.2026) is out of reach.
TEST_F(CancellationLetterTest, TheLetterNamesTheNextInsuranceYearInReach) {
    const ContractRecord hausrat = contract(
        u"Hausrat AG;;;24.03.2020;14.12.2029;Hausratversicherung;;;;;;;92;;H-1;23.03.2030"_s);
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Insurance;
    facts.formConfirmed = true;
    facts.concluded = QDate(2020, 3, 24);
    facts.termMonths = 120;
    for (const auto& [today, end] : {std::pair{QDate(2026, 12, 16), QDate(2027, 3, 23)},
                                     std::pair{QDate(2026, 12, 17), QDate(2028, 3, 23)}}) {
        const EndDate byLaw =
            earliestEnd(endDate(hausrat, today), ContractLaw::assess(hausrat, facts, today));
        EXPECT_EQ(byLaw.date, end) << today.toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(byLaw.byLaw.contains(u"§11 Abs. 4 VVG"_s));
    }
}

// The kind preselected is the one whose letter names the earliest end; an ordinary letter
// never names the special right's day, which only a letter citing the price letter reaches.
TEST_F(CancellationLetterTest, ThePriceLettersDayBelongsToTheSpecialRightsLetter) {
    const ContractRecord power = contract(
        u"Stadtwerke;Ring 1;;;20.06.2027;Strom Grundversorgung;;;;;;;42;;S-1;30.09.2027"_s);
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::BasicSupply;
    facts.formConfirmed = true;
    const struct {
        QDate applies;
        Kind kind;
        QDate ordinaryEnd;
    } cases[] = {
        // The new price applies before the two weeks any time: the special right ends earlier.
        {QDate(2027, 1, 1), Kind::PriceChange, QDate(2027, 1, 6)},
        // It applies later: the ordinary letter reaches the earliest end.
        {QDate(2027, 2, 1), Kind::Ordinary, QDate(2027, 1, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applies.toString(Qt::ISODate).toStdString());
        facts.priceLetters = {{QDate(2026, 12, 1), QDate(2026, 12, 3), c.applies, {}}};
        const ContractLaw::Assessment law = ContractLaw::assess(power, facts, kToday);
        EXPECT_EQ(preselectedKind(law), c.kind);
        const EndDate ordinary = earliestEnd(endDate(power, kToday), law);
        EXPECT_EQ(ordinary.date, c.ordinaryEnd);
        EXPECT_TRUE(ordinary.byLaw.startsWith(u"Grundversorgung"_s))
            << ordinary.byLaw.toStdString();
        ASSERT_TRUE(priceChangeRight(law));
        EXPECT_EQ(priceChangeRight(law)->earliestEnd, c.applies);
    }
}

TEST_F(CancellationLetterTest, PriceChangeLetterCitesTheProvidersLetter) {
    const ContractRecord dsl = contract(u"Netz AG;;;;24.04.2027;DSL;;;;;;;30;;N-7;31.05.2027"_s);
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Telecom;
    facts.formConfirmed = true;
    facts.priceLetters = {{QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1), {}}};
    const std::optional<ContractLaw::Deadline> right =
        priceChangeRight(ContractLaw::assess(dsl, facts, kToday));
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(subject(dsl, Kind::PriceChange),
              u"Sonderkündigung wegen Preisänderung des Vertrags Nr. N-7"_s);
    const QString text =
        body(dsl, Kind::PriceChange, {}, {EndDate::State::Usable, right->earliestEnd}, kSender,
             right->priceLetter);
    EXPECT_TRUE(text.contains(
        u"hiermit kündige ich meinen Vertrag (DSL) mit der Vertragsnummer N-7 wegen der mit Ihrem "
        "Schreiben vom 1. Dezember 2026 angekündigten Preisänderung zum 1. Februar 2027, "
        "hilfsweise zum nächstmöglichen Zeitpunkt."_s))
        << text.toStdString();
}

TEST_F(CancellationLetterTest, LongDateIsGermanWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(longDate({2026, 12, 16}), u"16. Dezember 2026"_s);
    EXPECT_EQ(longDate({2027, 3, 1}), u"1. März 2027"_s);
    EXPECT_EQ(longDate(QDate()), QString());
}

// The name goes to the provider as the attachment's name: capitals and umlauts are kept
// readable, everything else becomes one '_'.
TEST_F(CancellationLetterTest, FileNameKeepsOnlySafeCharactersOfTheKey) {
    const QDate day{2026, 12, 16};
    const struct {
        QString key;
        int number;
        QString name;
    } cases[] = {
        {u"StadtwSWD-4711-Ö"_s, 1, u"stadtwswd-4711-oe-kuendigung-20261216.pdf"_s},
        {u"stadtwSw-4711"_s, 1, u"stadtwsw-4711-kuendigung-20261216.pdf"_s},
        {u"müller12 34/../x"_s, 2, u"mueller12_34_x-kuendigung-20261216-2.pdf"_s},
        {u"GROßÄrger"_s, 1, u"grossaerger-kuendigung-20261216.pdf"_s},
        {u"Café Noël ÅÇ"_s, 1, u"cafe_noel_ac-kuendigung-20261216.pdf"_s},
        {u"Ωmega €"_s, 1, u"_mega_-kuendigung-20261216.pdf"_s},
        {u"€"_s, 1, u"vertrag-kuendigung-20261216.pdf"_s},
        {QString(), 1, u"vertrag-kuendigung-20261216.pdf"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileName(c.key, day, c.number), c.name) << c.key.toStdString();
}

TEST_F(CancellationLetterTest, ALaterLetterOfTheSameDayGetsTheNextNumber) {
    TempFolder folder;
    const QString dir = folder.path() + u'/';
    const QDate day{2026, 12, 16};
    EXPECT_EQ(freeFilePath(dir, u"gas1"_s, day), dir + u"gas1-kuendigung-20261216.pdf"_s);
    folder.writeFile(u"gas1-kuendigung-20261216.pdf"_s, "%PDF");
    folder.writeFile(u"gas1-kuendigung-20261216-2.pdf"_s, "%PDF");
    EXPECT_EQ(freeFilePath(dir, u"gas1"_s, day), dir + u"gas1-kuendigung-20261216-3.pdf"_s);
    EXPECT_EQ(freeFilePath(dir, u"gas1"_s, day.addDays(1)),
              dir + u"gas1-kuendigung-20261217.pdf"_s);
}

TEST_F(CancellationLetterTest, SenderIsKeptInTheExtrasFileExactlyAsTyped) {
    TempFolder folder;
    const QString path = folder.path(u"extras.ini"_s);
    const SenderData typed{u"Anna; Beispiel"_s, u"Lindenweg 7\nHinterhaus"_s, u"24103 Kiel\r\n"_s,
                           u" anna@example.org"_s, u"\\0431"_s};
    {
        ExtrasSettings extras(path);
        ASSERT_TRUE(typed.write(extras));
    }
    ExtrasSettings again(path);
    ASSERT_TRUE(again.read().result);
    const SenderData read = SenderData::read(again);
    EXPECT_EQ(read.name, typed.name);
    EXPECT_EQ(read.street, typed.street);
    EXPECT_EQ(read.town, typed.town);
    EXPECT_EQ(read.email, typed.email);
    EXPECT_EQ(read.phone, typed.phone);
    // On paper each value takes one line.
    EXPECT_EQ(read.returnLine(), u"Anna; Beispiel · Lindenweg 7 Hinterhaus · 24103 Kiel"_s);
    EXPECT_EQ(read.letterheadLines(),
              QStringList({u"Anna; Beispiel"_s, u"Lindenweg 7 Hinterhaus"_s, u"24103 Kiel"_s,
                           u"E-Mail: anna@example.org"_s, u"Telefon: \\0431"_s}));
    EXPECT_TRUE(read.missing().isEmpty());
    EXPECT_EQ((SenderData{u"Anna"_s, u" "_s, QString(), QString(), QString()}.missing()),
              QStringList({u"Straße und Hausnummer"_s, u"PLZ und Ort"_s}));
}

TEST_F(CancellationLetterTest, DocumentIsAddedToTheContractsIndexInItsEncoding) {
    TempFolder folder;
    const QString dir = folder.path() + u'/';
    // A new index, then one from the original program in Windows-1252.
    ASSERT_TRUE(DocumentIndex::addDocument(dir, u"gas 1"_s, u"/home/a/brief.pdf"_s));
    EXPECT_EQ(folder.readFile(u"gas1.dat"_s), QByteArray("/home/a/brief.pdf\r\n"));
    folder.writeFile(u"stadtw7.dat"_s, "C:\\Dokumente\\R\xe4"
                                       "chnung.pdf\r\n");
    ASSERT_TRUE(DocumentIndex::addDocument(dir, u"stadtw7"_s, u"/home/a/Kündigung.pdf"_s));
    EXPECT_EQ(folder.readFile(u"stadtw7.dat"_s), QByteArray("C:\\Dokumente\\R\xe4"
                                                            "chnung.pdf\r\n/home/a/K\xfc"
                                                            "ndigung.pdf\r\n"));
    // An index that cannot be read is left alone.
    QDir().mkpath(dir + u"broken.dat"_s);
    EXPECT_FALSE(DocumentIndex::addDocument(dir, u"broken"_s, u"/x.pdf"_s));
}

} // namespace
