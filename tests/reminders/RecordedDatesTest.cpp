#include "reminders/CalendarExport.h"
#include "reminders/DueContracts.h"
#include "reminders/ReminderNotice.h"

#include "law/LawFacts.h"
#include "support/GermanDesktop.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Reminders::DueList;
using Reminders::findDueContracts;

namespace {

QString lineOf(const QString& company, const QString& type, const QString& cancel,
               const QString& end, const QString& number) {
    ContractRecord record;
    record[ContractField::Company] = company;
    record[ContractField::ContractType] = type;
    record[ContractField::CancelDate] = cancel;
    record[ContractField::EndDate] = end;
    record[ContractField::ContractNo] = number;
    return record.toLine();
}

// A streaming service whose free trial ends 31.01.2027 with three days' notice: received by
// 28.01.2027, to act by 21.01.2027; and a contract that is due on its own.
struct TrialFixture {
    LineStore lines = LineStore::fromLines(
        {lineOf(u"Flix"_s, u"Streaming"_s, u"23.11.2027"_s, u"31.12.2027"_s, u"F-1"_s),
         lineOf(u"Bald"_s, u"Strom"_s, u"20.01.2027"_s, u"31.03.2027"_s, u"B-1"_s)});
    ContractLaw::FactsByKey law;
    TrialFixture() {
        ContractLaw::Facts flix;
        flix.trial.lastDay = QDate(2027, 1, 31);
        flix.trial.noticeDays = 3;
        flix.trial.yearlyCentsAfter = Cents(11988);
        law.insert(ContractIdentity{u"Flix"_s, u"F-1"_s, 1}.key(), flix);
    }
};

struct DueDayCase {
    QDate today;
    int days;
    QStringList lines;
};

void PrintTo(const DueDayCase& c, std::ostream* out) {
    *out << c.today.toString(Qt::ISODate).toStdString() << " +" << c.days;
}

// The trial's end is an entry of its own among the due lines, by the day to act by, within the
// lead time; late while it can still be received, gone after its last day of receipt.
class TrialDueLines : public ::testing::TestWithParam<DueDayCase> {};
TEST_P(TrialDueLines, StandByTheDayToActBy) {
    const DueDayCase& c = GetParam();
    const TrialFixture fixture;
    EXPECT_EQ(Reminders::dueReportLines(
                  findDueContracts(fixture.lines, {c.today, c.days, false, fixture.law})),
              c.lines);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, TrialDueLines,
    ::testing::Values(
        DueDayCase{QDate(2026, 12, 15), 30, {}},
        DueDayCase{QDate(2026, 12, 15), 36, {u"20.01.2027\t36\tStrom\tBald\tB-1"_s}},
        DueDayCase{QDate(2026, 12, 15),
                   37,
                   {u"20.01.2027\t36\tStrom\tBald\tB-1"_s,
                    u"21.01.2027\t37\tStreaming\tFlix\tF-1\tProbezeit endet 31.01.2027"_s}},
        DueDayCase{QDate(2027, 1, 21),
                   0,
                   {u"20.01.2027\t-1\tStrom\tBald\tB-1\tverspätet"_s,
                    u"21.01.2027\t0\tStreaming\tFlix\tF-1\tProbezeit endet 31.01.2027"_s}},
        DueDayCase{QDate(2027, 1, 28),
                   0,
                   {u"20.01.2027\t-8\tStrom\tBald\tB-1\tverspätet"_s,
                    u"21.01.2027\t-7\tStreaming\tFlix\tF-1\tProbezeit endet 31.01.2027\t"
                    "verspätet"_s}},
        DueDayCase{QDate(2027, 1, 29), 0, {u"20.01.2027\t-9\tStrom\tBald\tB-1\tverspätet"_s}}));

TEST(TrialReminders, TheListTheNotificationAndTheCalendarNameTheTrialsEnd) {
    const GermanDesktop german;
    const TrialFixture fixture;
    const QDate today(2027, 1, 10);
    const DueList list = findDueContracts(fixture.lines, {today, 14, false, fixture.law});
    ASSERT_EQ(list.due.size(), 2);
    const QVector<ContractListRow> rows = Reminders::dueListRows(list);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], (ContractListRow{ContractListRow::Kind::SpecialRight, 0, u"Streaming"_s,
                                        u"21.01.2027"_s, QDate(2027, 1, 21), u"Flix"_s,
                                        u"Probezeit endet 31.01.2027"_s}));
    const ReminderNotice notice = ReminderNotice::forContracts(list.due, 0);
    EXPECT_EQ(notice.title, u"Kalvenor: 2 Verträge sind zu kündigen"_s);
    EXPECT_EQ(notice.body, u"20.01.2027  Strom – Bald\n"
                           "21.01.2027  Streaming – Flix (Probezeit endet 31.01.2027)"_s);

    const QString calendar = QString::fromUtf8(CalendarExport::calendarText(
        fixture.lines,
        {today, QDateTime(today, QTime(8, 0), Qt::UTC), {14, 1}, false, fixture.law}));
    const QString uid = CalendarExport::trialUid(ContractIdentity{u"Flix"_s, u"F-1"_s, 1});
    EXPECT_TRUE(uid.endsWith(u"-probezeit@kalvenor"_s));
    EXPECT_TRUE(calendar.contains(u"UID:"_s + uid)) << calendar.toStdString();
    EXPECT_TRUE(calendar.contains(u"SUMMARY:Probezeit endet: Streaming – Flix"_s));
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20270121"_s));
    EXPECT_EQ(calendar.count(u"BEGIN:VEVENT"_s), 3) << "two Kündigungstermine and the trial";
    // Past its last day of receipt the trial has no event left.
    const QDate later(2027, 1, 29);
    EXPECT_FALSE(
        QString::fromUtf8(
            CalendarExport::calendarText(
                fixture.lines,
                {later, QDateTime(later, QTime(8, 0), Qt::UTC), {14, 1}, false, fixture.law}))
            .contains(u"Probezeit"_s));
}

// Concluded online on 10.12.2026, the contract can be withdrawn from until 24.12.2026: an entry
// on that day within the lead time, none once it has passed; the calendar has its day too.
TEST(WithdrawalReminders, TheLastDayToWithdrawIsAnEntryWhileItRuns) {
    const LineStore lines = LineStore::fromLines(
        {lineOf(u"Flix"_s, u"Streaming"_s, u"23.11.2027"_s, u"31.12.2027"_s, u"F-1"_s)});
    ContractLaw::Facts flix;
    flix.concluded = QDate(2026, 12, 10);
    flix.withdrawal.conclusion = ContractLaw::Conclusion::Online;
    const ContractLaw::FactsByKey law{{ContractIdentity{u"Flix"_s, u"F-1"_s, 1}.key(), flix}};
    const auto due = [&](QDate today, int days) {
        return Reminders::dueReportLines(findDueContracts(lines, {today, days, false, law}));
    };
    EXPECT_EQ(due(QDate(2026, 12, 15), 30),
              QStringList{u"24.12.2026\t9\tStreaming\tFlix\tF-1\tWiderruf bis 24.12.2026"_s});
    EXPECT_EQ(due(QDate(2026, 12, 15), 8), QStringList());
    EXPECT_EQ(due(QDate(2026, 12, 24), 0),
              QStringList{u"24.12.2026\t0\tStreaming\tFlix\tF-1\tWiderruf bis 24.12.2026"_s});
    EXPECT_EQ(due(QDate(2026, 12, 25), 30), QStringList());
    const QDate today(2026, 12, 15);
    const QString calendar = QString::fromUtf8(CalendarExport::calendarText(
        lines, {today, QDateTime(today, QTime(8, 0), Qt::UTC), {14, 1}, false, law}));
    EXPECT_TRUE(calendar.contains(
        u"UID:"_s + CalendarExport::withdrawalUid(ContractIdentity{u"Flix"_s, u"F-1"_s, 1})));
    EXPECT_TRUE(calendar.contains(u"DTSTART;VALUE=DATE:20261224"_s));
    EXPECT_TRUE(calendar.contains(u"SUMMARY:Widerrufsfrist endet: Streaming – Flix"_s));
}

} // namespace
