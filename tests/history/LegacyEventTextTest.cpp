/*
 * Checks that stored event rows, a kind text plus a details text, turn into typed contract events,
 * and that events written now survive the way back. The first test feeds a table of old rows
 * through a reader built for each row's locale and compares the result with the event listed
 * beside it. The second starts from typed events, writes each one to a row and reads that row
 * under four locales. Both give the reader the same fixed day, and both pass the row's id, day and
 * document separately from the texts being parsed.
 */
#include "history/LegacyEventText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed rather than taken from the clock, so the day handed to the reader is the same on every
// run.
const QDate kToday(2026, 12, 15);

// A row of a version-1 store as some version of Kalvenor wrote it under a desktop locale, and
// the event it is read as under that locale.
struct OldRow {
    // Only labels a failed case; it plays no part in the reading.
    const char* name;
    const char* locale;
    // Held as UTF-8 and decoded that way in the test, because kinds and details contain umlauts,
    // the euro sign, arrows and German quotes. The locale name is plain ASCII and goes through
    // Latin-1.
    const char* kind;
    const char* details;
    ContractEvent expected; // without id, day and document: the row's own
};

// Shortens the rows for sent notices. Passing {} as the end gives an invalid QDate, which stands
// for a row that names no day.
ContractEvent sent(QDate end, SendingWay way = SendingWay::None, QString note = {}) {
    return {.kind = EventKind::Sent, .endAsked = end, .way = way, .note = std::move(note)};
}

class LegacyRows : public ::testing::TestWithParam<OldRow> {};
TEST_P(LegacyRows, AreReadAsTypedEventsAndNothingIsLost) {
    const OldRow& row = GetParam();
    const LegacyEventText::Reader read(kToday, QLocale(QString::fromLatin1(row.locale)));
    // A copy, since GetParam returns a const reference to the table's row.
    ContractEvent expected = row.expected;
    // These three values must match the arguments of the read call below. The day is passed in ISO
    // form whatever the row's locale, so only the details depend on the locale.
    expected.id = 7;
    expected.day = QDate(2026, 3, 1);
    expected.document = u"/tmp/beleg.pdf"_s;
    EXPECT_EQ(read(7, u"2026-03-01", QString::fromUtf8(row.kind), QString::fromUtf8(row.details),
                   u"/tmp/beleg.pdf"_s),
              expected)
        << row.name;
}

// The text 12/10/2026 shows why the locale matters: 10 December under en_US, 12 October under
// en_GB, and no day at all under de_DE, where the whole details become the note. Dotted and ISO
// days are read under foreign locales too. Partial reading keeps what it found: with "ca. 40 € im
// Monat" both dates are set, the price stays unset and the full text is the note. An unknown kind
// goes to unknownKind. A price of 480 € is expected as 48000 cents.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyRows,
    ::testing::Values(
        OldRow{"German", "de_DE", "Kündigung versendet", "per Einschreiben, zum 31.03.2027",
               sent(QDate(2027, 3, 31), SendingWay::Registered)},
        OldRow{"US English", "en_US", "Kündigung versendet", "per Einschreiben, zum 12/10/2026",
               sent(QDate(2026, 12, 10), SendingWay::Registered)},
        OldRow{"British English", "en_GB", "Kündigung versendet", "per Fax, zum 12/10/2026",
               sent(QDate(2026, 10, 12), SendingWay::Fax)},
        OldRow{"French", "fr_FR", "Kündigung versendet", "zum 31/03/2027", sent(QDate(2027, 3, 31))},
        OldRow{"the fixed form under any locale", "en_US", "Kündigung versendet",
               "per Online-Kündigungsbutton, zum 31.03.2027",
               sent(QDate(2027, 3, 31), SendingWay::Button)},
        OldRow{"ISO", "fr_FR", "Kündigung versendet", "zum 2027-03-31", sent(QDate(2027, 3, 31))},
        OldRow{"a way alone", "de_DE", "Kündigung versendet", "per Persönlich", sent({}, SendingWay::InPerson)},
        OldRow{"nothing", "de_DE", "Kündigung versendet", "", sent({})},
        OldRow{"a confirmation", "en_GB", "Kündigungsbestätigung erhalten", "zum 30/04/2027",
               {.kind = EventKind::Confirmed, .confirmedEnd = QDate(2027, 4, 30)}},
        OldRow{"a price letter", "de_DE", "Preisänderung",
               "Schreiben vom 10.03.2025, gilt ab 01.05.2025, neuer Jahrespreis: 480 €",
               {.kind = EventKind::PriceLetter,
                .written = QDate(2025, 3, 10),
                .applies = QDate(2025, 5, 1),
                .newYearlyCents = Cents(48000)}},
        OldRow{"a price letter without its date", "en_US", "Preisänderung",
               "Schreiben vom , gilt ab 05/01/2025",
               {.kind = EventKind::PriceLetter, .applies = QDate(2025, 5, 1)}},
        OldRow{"a changed cost", "de_DE", "Jahreskosten geändert", "„a „b““ → „540,00“",
               {.kind = EventKind::CostChanged, .previousCost = u"a „b“"_s, .newCost = u"540,00"_s}},
        OldRow{"an extension", "fr_FR", "Vertrag verlängert", "Vertragsende 28/02/2023 → 28/02/2026",
               {.kind = EventKind::Extended,
                .previousEnd = QDate(2023, 2, 28),
                .newEnd = QDate(2026, 2, 28)}},
        OldRow{"a letter's subject", "de_DE", "Kündigungsschreiben erstellt", "Kündigung zum 31.03.",
               {.kind = EventKind::LetterWritten, .note = u"Kündigung zum 31.03."_s}},
        OldRow{"a kind of another version", "de_DE", "Tarifwechsel", "auf 5G Basic",
               {.note = u"auf 5G Basic"_s, .unknownKind = u"Tarifwechsel"_s}},
        // What cannot be read in full is kept whole as the note; what could be read stays.
        OldRow{"another locale's day", "de_DE", "Kündigung versendet",
               "per Einschreiben, zum 12/10/2026",
               sent({}, SendingWay::Registered, u"per Einschreiben, zum 12/10/2026"_s)},
        OldRow{"a day that does not exist", "de_DE", "Kündigungsbestätigung erhalten",
               "zum 31.02.2027",
               {.kind = EventKind::Confirmed, .note = u"zum 31.02.2027"_s}},
        OldRow{"an unknown way", "de_DE", "Kündigung versendet", "per Brieftaube, zum 31.03.2027",
               sent(QDate(2027, 3, 31), SendingWay::None, u"per Brieftaube, zum 31.03.2027"_s)},
        OldRow{"an unreadable price", "de_DE", "Preisänderung",
               "Schreiben vom 10.03.2025, gilt ab 01.05.2025, neuer Jahrespreis: ca. 40 € im Monat",
               {.kind = EventKind::PriceLetter,
                .written = QDate(2025, 3, 10),
                .applies = QDate(2025, 5, 1),
                .note = u"Schreiben vom 10.03.2025, gilt ab 01.05.2025, neuer Jahrespreis: ca. 40 € "
                        "im Monat"_s}},
        OldRow{"a text of the user's", "de_DE", "Vertrag beendet", "Umzug ins Ausland",
               {.kind = EventKind::Ended, .note = u"Umzug ins Ausland"_s}},
        OldRow{"prose of another kind", "de_DE", "Jahreskosten geändert", "von 40 € auf 45 €",
               {.kind = EventKind::CostChanged, .note = u"von 40 € auf 45 €"_s}}));

// What is written now reads back as the same event under every locale: the days are fixed, the
// note has a line of its own.
TEST(LegacyWrite, ReadsBackExactlyUnderEveryLocale) {
    // Several entries are chosen to confuse a parser: a note "zum 01.02.2027" that must not become
    // endAsked, a note with a comma and "zum" inside, and an old cost that itself contains quotes
    // and an arrow. 12 October 2026 would turn into 10 December if day and month were swapped. The
    // null newCost may come back as an empty string, as QString treats the two as equal.
    const QList<ContractEvent> events{
        {.kind = EventKind::Sent, .endAsked = QDate(2026, 10, 12), .way = SendingWay::Email},
        {.kind = EventKind::Sent, .note = u"zum 01.02.2027"_s},
        {.kind = EventKind::Sent,
         .endAsked = QDate(2027, 3, 31),
         .way = SendingWay::Letter,
         .note = u"Einwurf selbst, zum Briefkasten"_s},
        {.kind = EventKind::Confirmed},
        {.kind = EventKind::Confirmed, .confirmedEnd = QDate(2027, 4, 30), .note = u"mündlich"_s},
        {.kind = EventKind::Refused},
        {.kind = EventKind::Ended, .note = u"Umzug"_s},
        {.kind = EventKind::CostChanged, .previousCost = u"„x“ → „y“"_s, .newCost = QString()},
        {.kind = EventKind::Extended, .previousEnd = QDate(2026, 2, 28), .newEnd = QDate(2027, 2, 28)},
        {.kind = EventKind::LetterWritten, .note = u"Kündigung; fristgerecht"_s},
        {.kind = EventKind::PriceLetter,
         .written = QDate(2025, 3, 10),
         .applies = QDate(2025, 5, 1),
         .newYearlyCents = Cents(123456)},
        {.kind = EventKind::PriceLetter, .applies = QDate(2025, 5, 1), .note = u"per Mail"_s},
        {.note = u"auf 5G"_s, .unknownKind = u"Tarifwechsel"_s},
    };
    for (const char* locale : {"de_DE", "en_US", "en_GB", "fr_FR"}) {
        const LegacyEventText::Reader read(kToday, QLocale(QString::fromLatin1(locale)));
        // Taken by value so that the day can be set without touching the shared list.
        for (ContractEvent event : events) {
            event.day = QDate(2026, 1, 2);
            // No locale is passed here; it enters only through the reader.
            const LegacyEventText::Row row = LegacyEventText::write(event);
            // No text in the list above contains a slash, so one found here can only come from
            // formatting. An event added with a slash in its note or cost would fail this check.
            EXPECT_FALSE(row.details.contains(u'/')) << "no day in a locale's form";
            // The events leave id and document at their defaults, so 0 and an empty string are
            // passed to match them.
            EXPECT_EQ(read(0, u"2026-01-02", row.kind, row.details, QString()), event)
                << locale << ": " << row.kind.toStdString() << " " << row.details.toStdString();
        }
    }
}

} // namespace
