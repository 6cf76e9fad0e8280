#include "statement/StatementImport.h"

#include "history/EventFacts.h"
#include "history/HistoryStore.h"
#include "settings/ExtrasSettings.h"
#include "statement/StatementChoices.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2027, 1, 10);

// A contract line: company, type, cost and number where the contract file keeps them.
QString line(const QString& company, const QString& type, const QString& cost,
             const QString& number) {
    return company + u";Weg 1;;01.01.2026;;"_s + type + u";;;12345;Ort;;;30;"_s + cost + u";"_s +
           number + u";31.12.2027;;"_s;
}

Booking debit(const QString& name, QDate day, qint64 cents, const QString& text,
              const QString& creditor = {}, const QString& mandate = {},
              const QString& reference = {}) {
    Booking b;
    b.name = name;
    b.day = day;
    b.cents = cents;
    b.text = text;
    b.creditorId = creditor;
    b.mandate = mandate;
    b.bankReference = reference;
    return b;
}

Booking gym(QDate day, const QString& text = u"Beitrag Vertrag 4711-08"_s) {
    return debit(u"Fitnesswelt GmbH"_s, day, 2990, text, u"DE98ZZZ09999999999"_s, u"M-FIT-0815"_s,
                 u"FW"_s + day.toString(Qt::ISODate));
}
Booking power(QDate day, qint64 cents) {
    return debit(u"Stadtwerke Talheim"_s, day, cents, u"Abschlag Kundennr 55512"_s);
}
Booking music(QDate day) {
    return debit(u"Spotify AB"_s, day, 1099, u"Premium"_s);
}

class StatementImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit());
        lines = LineStore::fromLines(
            {line(u"Fitnesswelt"_s, u"Fitnessstudio"_s, u"358,80"_s, u"4711-08"_s),
             line(u"Stadtwerke Talheim GmbH"_s, u"Strom"_s, u"1.008,00"_s, u"55512"_s)});
        HistoryStore store(path());
        store.setLines(lines);
        ASSERT_TRUE(store.open());
        const ContractIdentity fitness{u"Fitnesswelt"_s, u"4711-08"_s, 1};
        ASSERT_TRUE(store.addEvent(
            fitness,
            {.kind = EventKind::Sent, .day = QDate(2026, 9, 1), .endAsked = QDate(2026, 10, 31)}));
        ASSERT_TRUE(store.addEvent(fitness, {.kind = EventKind::Confirmed,
                                             .day = QDate(2026, 9, 10),
                                             .confirmedEnd = QDate(2026, 10, 31)}));
    }
    QString path() const { return folder.path(HistoryStore::fileName()); }

    // Plans `bookings` against a history read afresh, as a new run would.
    StatementImport::Plan planOf(const QList<Booking>& bookings, bool recordIt = true) {
        HistoryStore store(path());
        store.setLines(lines);
        EXPECT_TRUE(store.open());
        known = StatementImport::knownContracts(lines, store, kToday);
        StatementImport::Plan plan = StatementImport::plan(bookings, known);
        if (recordIt) {
            EXPECT_TRUE(StatementImport::record(plan.certain, known, store));
        }
        return plan;
    }

    QTemporaryDir m_state;
    TempFolder folder;
    LineStore lines;
    QList<StatementImport::Known> known;
};

TEST_F(StatementImportTest, RecordsTheCertainMatchesAndFindsWhatTheyTell) {
    const QList<Booking> statement{
        gym(QDate(2026, 10, 1)),
        gym(QDate(2026, 11, 2)),
        gym(QDate(2026, 12, 1)),
        power(QDate(2026, 9, 15), 8400),
        power(QDate(2026, 10, 15), 8400),
        power(QDate(2026, 11, 16), 9600),
        power(QDate(2026, 12, 15), 9600),
        music(QDate(2026, 10, 3)),
        music(QDate(2026, 11, 3)),
        music(QDate(2026, 12, 3)),
        // The company and an amount near the instalment, no number: for the user to confirm.
        debit(u"Stadtwerke Talheim GmbH"_s, QDate(2026, 12, 20), 8500, u"Nachzahlung"_s),
    };
    const StatementImport::Plan plan = planOf(statement);
    // Energy is billed in arrears (its type suggests the form), a gym is not.
    ASSERT_EQ(known.size(), 2);
    EXPECT_FALSE(known[0].billedInArrears);
    EXPECT_TRUE(known[1].billedInArrears);
    EXPECT_EQ(known[0].state.phase, ContractLife::State::Phase::Ended); // the confirmed end passed
    EXPECT_EQ(plan.certain.size(), 7);
    EXPECT_EQ(plan.alreadyRecorded, 0);
    ASSERT_EQ(plan.toCheck.size(), 1);
    EXPECT_EQ(plan.toCheck[0].match.rule, StatementMatch::Rule::CompanyAndAmount);
    EXPECT_EQ(StatementImport::summaryLines(plan, known),
              (QStringList{u"Abbuchung nach Vertragsende\tFitnesswelt\t29,90 € am 01.12.2026, "
                           u"zurückfordern bis 26.01.2027"_s,
                           u"Preisänderung\tStadtwerke Talheim GmbH\t84,00 → 96,00 € monatlich"_s,
                           u"Vorschlag\tSpotify AB\tmonatlich 10,99 €"_s,
                           u"Zuordnung prüfen\tStadtwerke Talheim GmbH\t85,00 € am 20.12.2026"_s}));

    // Read again: the payments are there, the mandate learnt from the match by the number.
    HistoryStore store(path());
    store.setLines(lines);
    ASSERT_TRUE(store.open());
    const ContractIdentity fitness{u"Fitnesswelt"_s, u"4711-08"_s, 1};
    EXPECT_EQ(store.attribute(fitness, EventFacts::mandateAttribute()), u"M-FIT-0815"_s);
    EXPECT_EQ(store.attribute(fitness, EventFacts::creditorIdAttribute()), u"DE98ZZZ09999999999"_s);
    QList<ContractEvent> payments;
    for (const ContractEvent& event : store.events(fitness)) {
        if (event.kind == EventKind::Payment)
            payments.append(event);
    }
    ASSERT_EQ(payments.size(), 3);
    EXPECT_EQ(payments.first().day, QDate(2026, 12, 1));
    EXPECT_EQ(payments.first().payment, (PaymentFacts{2990,
                                                      false,
                                                      u"Fitnesswelt GmbH"_s,
                                                      u"DE98ZZZ09999999999"_s,
                                                      u"M-FIT-0815"_s,
                                                      {},
                                                      u"FW2026-12-01"_s,
                                                      u"Beitrag Vertrag 4711-08"_s}));
    // Nothing of the account, nothing of the payee nobody has a contract with.
    QByteArray logs;
    for (const QFileInfo& log :
         QDir(folder.path(HistoryStore::logFolderName())).entryInfoList(QDir::Files))
        logs += readWholeFile(log.filePath());
    EXPECT_FALSE(logs.contains("Spotify"));
    EXPECT_TRUE(logs.contains("kind=payment\t"));
    EXPECT_TRUE(logs.contains("amount=2990\t"));
}

TEST_F(StatementImportTest, TheSameOrAnOverlappingStatementAddsNothingTwice) {
    const QList<Booking> first{gym(QDate(2026, 10, 1)), gym(QDate(2026, 11, 2)),
                               power(QDate(2026, 11, 16), 9600),
                               // the same booking twice in one file counts twice
                               power(QDate(2026, 12, 15), 9600), power(QDate(2026, 12, 15), 9600)};
    EXPECT_EQ(planOf(first).certain.size(), 5);
    const StatementImport::Plan again = planOf(first);
    EXPECT_TRUE(again.certain.isEmpty());
    EXPECT_EQ(again.alreadyRecorded, 5);

    // Overlapping: December again, and January new; the gym found by its mandate now, without
    // a number in the text.
    const QList<Booking> overlapping{
        power(QDate(2026, 12, 15), 9600), power(QDate(2026, 12, 15), 9600),
        power(QDate(2027, 1, 15), 9600), gym(QDate(2027, 1, 4), u"Beitrag Januar"_s)};
    const StatementImport::Plan next = planOf(overlapping);
    ASSERT_EQ(next.certain.size(), 2);
    EXPECT_EQ(next.alreadyRecorded, 2);
    EXPECT_EQ(next.certain[0].booking.day, QDate(2027, 1, 15));
    EXPECT_EQ(next.certain[1].match.rule, StatementMatch::Rule::Mandate);
    // The gym's January debit lies after its end: the reclaim day is eight weeks on.
    ASSERT_EQ(next.afterEnd.size(), 1);
    EXPECT_EQ(next.afterEnd[0].finding.reclaimUntil, QDate(2027, 3, 1));
}

TEST_F(StatementImportTest, AReturnedDebitClearsItsEntryAndARejectedPayeeIsNotProposed) {
    Booking back = gym(QDate(2026, 12, 4));
    back.direction = Booking::Direction::Credit;
    back.reversal = true;
    back.bankReference = u"BACK"_s;
    const StatementImport::Plan plan = planOf({gym(QDate(2026, 12, 1)), back});
    EXPECT_EQ(plan.certain.size(), 2);
    EXPECT_TRUE(plan.afterEnd.isEmpty());

    HistoryStore store(path());
    store.setLines(lines);
    ASSERT_TRUE(store.open());
    const QList<StatementImport::Known> contracts =
        StatementImport::knownContracts(lines, store, kToday);
    const QList<Booking> songs{music(QDate(2026, 10, 3)), music(QDate(2026, 11, 3)),
                               music(QDate(2026, 12, 3))};
    EXPECT_EQ(StatementImport::plan(songs, contracts).proposals.size(), 1);
    // Said no to once, kept in extras.ini: not proposed again.
    ExtrasSettings extras(folder.path(u"extras.ini"_s));
    ASSERT_TRUE(StatementChoices::reject(extras, {{u"spotify"_s, u"Spotify AB"_s}}));
    ExtrasSettings again(folder.path(u"extras.ini"_s));
    again.read();
    EXPECT_TRUE(StatementImport::plan(songs, contracts, [&](const QString& key) {
                    return StatementChoices::isRejected(again, key);
                }).proposals.isEmpty());
}

} // namespace
