#include "law/Trial.h"
#include "law/CancellationRules.h"
#include "law/LawFacts.h"

#include "model/ContractRecord.h"
#include "support/GermanDesktop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ContractLaw;

namespace {

QDate d(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), u"dd.MM.yyyy"_s);
}

// A streaming subscription on a free trial; its own Kündigungstermin lies far ahead.
ContractRecord streaming() {
    ContractRecord record;
    record[ContractField::ContractType] = u"Streaming"_s;
    record[ContractField::CancelDate] = u"23.11.2028"_s;
    record[ContractField::EndDate] = u"31.12.2028"_s;
    return record;
}

struct TrialCase {
    const char* name;
    const char* lastDay;
    int noticeDays;
    const char* today;
    const char* actBy; // "" when the trial's deadline is not listed
    bool earliest;     // the trial's end is the earliest end when cancelled today
};

void PrintTo(const TrialCase& c, std::ostream* out) {
    *out << c.name;
}

// The trial's last day of receipt is its last day minus its notice; the day to act by a week
// before that. Cancelled in time the contract ends with the trial.
class TrialDeadline : public ::testing::TestWithParam<TrialCase> {};
TEST_P(TrialDeadline, EndsWithTheTrialWhenReceivedByItsNotice) {
    const TrialCase& c = GetParam();
    Facts facts;
    facts.form = Form::Subscription;
    facts.formConfirmed = true;
    facts.trial.lastDay = d(c.lastDay);
    facts.trial.noticeDays = c.noticeDays;
    const Assessment law = assess(streaming(), facts, d(c.today));
    const Deadline* trial = nullptr;
    for (const Deadline& deadline : law.deadlines) {
        if (deadline.kind == Deadline::Kind::Trial)
            trial = &deadline;
    }
    if (!*c.actBy) {
        EXPECT_EQ(trial, nullptr);
        return;
    }
    ASSERT_NE(trial, nullptr);
    EXPECT_EQ(trial->actBy(), d(c.actBy));
    EXPECT_EQ(trial->lastReceipt, trial->actBy().addDays(kBufferDays));
    EXPECT_EQ(trial->earliestEnd, d(c.lastDay));
    ASSERT_TRUE(law.earliest);
    EXPECT_EQ(law.earliest->kind == Deadline::Kind::Trial, c.earliest);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, TrialDeadline,
    ::testing::Values(
        TrialCase{"no notice, act by a week before", "31.01.2027", 0, "15.12.2026", "24.01.2027",
                  true},
        TrialCase{"on the day to act by", "31.01.2027", 0, "24.01.2027", "24.01.2027", true},
        TrialCase{"the day after: out of reach, still shown", "31.01.2027", 0, "25.01.2027",
                  "24.01.2027", false},
        TrialCase{"its last day of receipt", "31.01.2027", 0, "31.01.2027", "24.01.2027", false},
        TrialCase{"the day after the trial", "31.01.2027", 0, "01.02.2027", "", false},
        TrialCase{"a fortnight's notice", "28.02.2027", 14, "07.02.2027", "07.02.2027", true},
        TrialCase{"a fortnight's notice, the day after", "28.02.2027", 14, "08.02.2027",
                  "07.02.2027", false},
        TrialCase{"a month end back over February", "31.03.2027", 31, "21.02.2027", "21.02.2027",
                  true},
        TrialCase{"ending on 29 February", "29.02.2028", 0, "22.02.2028", "22.02.2028", true},
        TrialCase{"notice back to January from 29 February", "29.02.2028", 29, "24.01.2028",
                  "24.01.2028", true},
        TrialCase{"over the turn of the year", "05.01.2027", 0, "29.12.2026", "29.12.2026", true}));

TEST(Trial, RuleNamesTheEndTheNoticeAndTheCostAfter) {
    const GermanDesktop german;
    Trial trial;
    trial.lastDay = d("31.01.2027");
    trial.noticeDays = 3;
    trial.yearlyCentsAfter = Cents(11988);
    const std::optional<Deadline> deadline = trialDeadline(trial, d("15.12.2026"));
    ASSERT_TRUE(deadline);
    EXPECT_EQ(deadline->ruleText(), u"Probezeit endet am 31.01.2027: Kündigung zum Ende der "
                                    "Probezeit mit 3 Tag(en) Frist, danach 119,88 € pro Jahr"_s);
    Facts facts;
    facts.trial = trial;
    EXPECT_EQ(earlierEndMessage(assess(streaming(), facts, d("15.12.2026"))),
              u"Probezeit endet am 31.01.2027 – kündigen bis 21.01.2027"_s);
}

// The trial's attributes as the store keeps them, and back.
TEST(Trial, AttributesGoRoundTheStoreForm) {
    Facts facts;
    facts.trial.lastDay = d("29.02.2028");
    facts.trial.noticeDays = 14;
    facts.trial.yearlyCentsAfter = Cents(11988);
    const QHash<QString, QString> stored = facts.attributes();
    EXPECT_EQ(stored.value(u"Probezeit endet am"_s), u"2028-02-29"_s);
    EXPECT_EQ(stored.value(u"Kündigungsfrist der Probezeit"_s), u"14"_s);
    EXPECT_EQ(stored.value(u"danach: Kosten/Jahr"_s), u"119,88"_s);
    EXPECT_EQ(Facts::fromAttributes(stored, QString()).trial, facts.trial);
    for (const QString& name : stored.keys())
        EXPECT_TRUE(attributeNames().contains(name)) << name.toStdString();
    // No notice is none: nothing is kept for it.
    facts.trial.noticeDays = 0;
    EXPECT_FALSE(facts.attributes().contains(u"Kündigungsfrist der Probezeit"_s));
}

} // namespace
