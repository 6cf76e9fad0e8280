#include "law/CancellationRules.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "law/LegalPeriods.h"
#include "law/Trial.h"
#include "model/DeadlineRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ContractLaw {

namespace {

// §309 Nr. 9 BGB in its new form holds for contracts concluded from this day on; §56 Abs. 3
// TKG for cancellations from the other.
const QDate kNewSubscriptionLaw(2022, 3, 1);
const QDate kTelecomLaw(2021, 12, 1);

QString day(QDate date) {
    return DateText::format(date);
}

// What the contract's fields say, read once.
struct ContractDates {
    QDate cancel; // the Kündigungstermin as the contract holds it: the day to act by
    QDate start;
    QDate end;
    std::optional<int> noticeDays;

    ContractDates(const ContractRecord& record, const DateText::Reader& read) {
        cancel = read(TrimText(record[ContractField::CancelDate]));
        start = read(TrimText(record[ContractField::StartDate]));
        end = read(TrimText(record[ContractField::EndDate]));
        noticeDays = DeadlineRules::parseDays(record[ContractField::NoticeDays]);
    }
    // The last day the notice must arrive for the contract's own end.
    QDate noticeDeadline() const {
        return end.isValid() && noticeDays ? end.addDays(-qint64(*noticeDays)) : QDate();
    }
};

// The facts with the form the contract's type suggests, where the user confirmed none.
Facts withSuggestedForm(Facts facts, const ContractRecord& record) {
    if (!facts.form) {
        facts.form = suggestedForm(record[ContractField::ContractType]);
        facts.formConfirmed = false;
    }
    return facts;
}

class Assessor {
  public:
    Assessor(const ContractRecord& record, const Facts& facts, QDate today,
             const DateText::Reader& readDate, QDate listUntil)
        : m_dates(record, readDate), m_facts(withSuggestedForm(facts, record)), m_today(today),
          m_receipt(today.addDays(kBufferDays)), m_listUntil(listUntil),
          m_suggested(m_facts.form && !m_facts.formConfirmed) {}

    Assessment run() {
        addContractDeadline();
        if (auto trial = trialDeadline(m_facts.trial, m_today))
            m_result.deadlines.append(std::move(*trial));
        if (!m_facts.form) {
            note(u"Vertragsform nicht angegeben: es gilt die Kündigungsfrist laut Vertrag."_s);
        } else {
            switch (*m_facts.form) {
            case Form::Subscription:
                subscription();
                break;
            case Form::Telecom:
                telecom();
                break;
            case Form::Insurance:
                insurance();
                break;
            case Form::BasicSupply:
                addAnyTime(LegalPeriods::weeksAfter(m_receipt, 2),
                           u"Grundversorgung: jederzeit mit zwei Wochen Frist kündbar"_s,
                           u"§20 Abs. 1 StromGVV/GasGVV"_s);
                break;
            case Form::EnergySpecial:
                note(u"Strom/Gas Sondervertrag: es gilt die Kündigungsfrist laut Vertrag "
                     "(§309 Nr. 9 BGB gilt nach §310 Abs. 2 BGB in der Regel nicht)."_s);
                break;
            case Form::Individual:
                note(u"Individuell vereinbart: es gilt die Kündigungsfrist laut Vertrag."_s);
                break;
            }
            priceLetters();
        }
        finish();
        return std::move(m_result);
    }

  private:
    void note(const QString& text) { m_result.notes.append(text); }

    void addContractDeadline() {
        if (!m_dates.cancel.isValid())
            return;
        Deadline own;
        own.kind = Deadline::Kind::Contract;
        own.lastReceipt = m_dates.cancel.addDays(kBufferDays);
        own.earliestEnd = m_dates.end;
        own.rule = u"Kündigungsfrist laut Vertrag"_s;
        m_result.deadlines.append(own);
    }

    void addAnyTime(QDate end, const QString& rule, const QString& statute) {
        Deadline anyTime;
        anyTime.kind = Deadline::Kind::AnyTime;
        anyTime.earliestEnd = end;
        anyTime.rule = rule;
        anyTime.statute = statute;
        anyTime.suggested = m_suggested;
        m_result.deadlines.append(anyTime);
    }

    // The notice the contract states is longer than `months` months.
    bool noticeLongerThan(int months) const {
        const QDate deadline = m_dates.noticeDeadline();
        return deadline.isValid() && deadline < LegalPeriods::monthsBefore(m_dates.end, months);
    }

    // Whether the initial term has run out by the day a cancellation sent today arrives; none
    // when its end is not known.
    std::optional<bool> initialTermOver() {
        const QDate initialEnd = m_facts.initialTermEnd();
        if (!initialEnd.isValid()) {
            note(u"Ende der Mindestlaufzeit nicht angegeben: ob der Vertrag schon jederzeit "
                 "kündbar ist, lässt sich nicht prüfen."_s);
            return std::nullopt;
        }
        return m_receipt > initialEnd;
    }

    void subscription() {
        if (!m_facts.concluded.isValid()) {
            note(u"Vertragsschluss nicht angegeben: ob die Regeln ab 01.03.2022 gelten, ist "
                 "offen – es gilt die Kündigungsfrist laut Vertrag."_s);
            return;
        }
        const QString statute = u"§309 Nr. 9 BGB"_s;
        if (m_facts.concluded < kNewSubscriptionLaw) {
            if (noticeLongerThan(3))
                note(u"Die Kündigungsfrist ist länger als drei Monate: in AGB nicht zulässig "
                     "(§309 Nr. 9 BGB, alte Fassung)."_s);
            const QDate initialEnd = m_facts.initialTermEnd();
            if (initialEnd.isValid() && m_dates.start.isValid() && m_dates.end.isValid() &&
                m_dates.start > initialEnd && m_dates.end > m_dates.start.addYears(1))
                note(u"Die stillschweigende Verlängerung ist länger als ein Jahr: in AGB nicht "
                     "zulässig (§309 Nr. 9 BGB, alte Fassung)."_s);
            return;
        }
        if (noticeLongerThan(1))
            note(u"Die Kündigungsfrist ist länger als ein Monat: in AGB nicht zulässig "
                 "(§309 Nr. 9 BGB)."_s);
        if (initialTermOver().value_or(false))
            addAnyTime(LegalPeriods::monthsAfter(m_receipt, 1),
                       u"Nach der Mindestlaufzeit jederzeit mit einem Monat Frist kündbar"_s,
                       statute);
    }

    void telecom() {
        if (initialTermOver().value_or(false) && m_receipt >= kTelecomLaw)
            addAnyTime(LegalPeriods::monthsAfter(m_receipt, 1),
                       u"Nach der Mindestlaufzeit jederzeit mit einem Monat Frist kündbar"_s,
                       u"§56 Abs. 3 TKG"_s);
    }

    void insurance() {
        const QDate start = m_facts.initialTermStart();
        const QDate initialEnd = m_facts.initialTermEnd();
        if (!start.isValid() || !initialEnd.isValid() ||
            initialEnd <= LegalPeriods::termEnd(start, 36))
            return;
        // The end of the third insurance year or of a later one, before the term's own end. A
        // year end is in reach when a cancellation sent today (received today + 7) meets its
        // last day of receipt; one whose day has gone gives way to the next. The statutory
        // three months count, not the contract's own notice.
        bool first = true;
        for (int months = 36;; months += 12) {
            const QDate yearEnd = LegalPeriods::termEnd(start, months);
            if (!yearEnd.isValid() || yearEnd >= initialEnd)
                return;
            const QDate lastReceipt = LegalPeriods::monthsBefore(yearEnd, 3);
            if (lastReceipt < m_receipt)
                continue;
            if (!first &&
                (!m_listUntil.isValid() || lastReceipt.addDays(-kBufferDays) > m_listUntil))
                return;
            first = false;
            Deadline year;
            year.kind = Deadline::Kind::InsuranceYear;
            year.lastReceipt = lastReceipt;
            year.earliestEnd = yearEnd;
            year.rule = u"Laufzeit über drei Jahre: kündbar zum Ende des dritten und jedes "
                        "weiteren Versicherungsjahres mit drei Monaten Frist"_s;
            year.statute = u"§11 Abs. 4 VVG"_s;
            year.suggested = m_suggested;
            m_result.deadlines.append(year);
        }
    }

    void priceLetters() {
        for (const PriceLetter& letter : m_facts.priceLetters)
            priceLetter(letter);
    }

    void priceLetter(const PriceLetter& letter) {
        const QDate letterDate = letter.date();
        Deadline right;
        right.kind = Deadline::Kind::PriceChange;
        right.priceLetter = letterDate;
        right.suggested = m_suggested;
        right.earliestEnd = std::max(m_receipt, letter.applies);
        const QString heading =
            u"Sonderkündigung nach Preisänderung vom %1: "_s.arg(day(letterDate));
        switch (*m_facts.form) {
        case Form::Telecom:
            right.lastReceipt = LegalPeriods::monthsAfter(letter.received, 3);
            right.rule = heading + u"binnen drei Monaten nach Zugang des Schreibens"_s;
            right.statute = u"§57 Abs. 1 TKG"_s;
            break;
        case Form::Insurance:
            right.lastReceipt = LegalPeriods::monthsAfter(letter.received, 1);
            right.rule = heading + u"binnen eines Monats nach Zugang, bei höherer Prämie ohne "
                                   "mehr Leistung"_s;
            right.statute = u"§40 VVG"_s;
            break;
        case Form::BasicSupply:
        case Form::EnergySpecial:
            right.lastReceipt = letter.applies.addDays(-1);
            right.earliestEnd = letter.applies;
            right.rule = heading + u"bis zum Tag vor der Preisänderung, wirksam zu ihrem Tag"_s;
            right.statute = u"§41 Abs. 5 EnWG, §5 Abs. 3 StromGVV/GasGVV"_s;
            break;
        case Form::Subscription:
        case Form::Individual:
            note(u"Preisänderung vom %1: für diese Vertragsform gibt es kein gesetzliches "
                 "Sonderkündigungsrecht."_s.arg(day(letterDate)));
            return;
        }
        if (right.lastReceipt < m_today)
            return; // the right has lapsed
        m_result.deadlines.append(right);
    }

    void finish() {
        QList<Deadline>& all = m_result.deadlines;
        std::stable_sort(all.begin(), all.end(), [](const Deadline& a, const Deadline& b) {
            if (a.lastReceipt.isValid() != b.lastReceipt.isValid())
                return a.lastReceipt.isValid();
            return a.lastReceipt < b.lastReceipt;
        });
        for (const Deadline& deadline : std::as_const(all)) {
            const bool reachable =
                deadline.kind == Deadline::Kind::AnyTime ||
                (deadline.lastReceipt >= m_receipt && deadline.earliestEnd.isValid());
            if (!reachable)
                continue;
            if (deadline.kind == Deadline::Kind::Contract)
                m_result.contractEnd = deadline.earliestEnd;
            takeIfEarlier(m_result.earliest, deadline);
            if (deadline.kind != Deadline::Kind::PriceChange)
                takeIfEarlier(m_result.earliestWithoutPriceLetter, deadline);
        }
    }

    static void takeIfEarlier(std::optional<Deadline>& earliest, const Deadline& deadline) {
        // On the same end the contract's own deadline is named: the law gives nothing more.
        const bool earlier = !earliest || deadline.earliestEnd < earliest->earliestEnd ||
                             (deadline.earliestEnd == earliest->earliestEnd &&
                              deadline.kind == Deadline::Kind::Contract);
        if (earlier)
            earliest = deadline;
    }

    ContractDates m_dates;
    const Facts m_facts;
    QDate m_today;
    QDate m_receipt;
    QDate m_listUntil;
    bool m_suggested;
    Assessment m_result;
};

} // namespace

QString Deadline::ruleText() const {
    QString text = rule;
    if (!statute.isEmpty())
        text += u" ("_s + statute + u')';
    if (suggested)
        text += u" – Vertragsform vorgeschlagen"_s;
    return text;
}

const Deadline* Assessment::anyTime() const {
    for (const Deadline& deadline : deadlines) {
        if (deadline.kind == Deadline::Kind::AnyTime)
            return &deadline;
    }
    return nullptr;
}

const Deadline* Assessment::anyTimeBeforeContract() const {
    const Deadline* right = anyTime();
    if (!right || (contractEnd.isValid() && contractEnd <= right->earliestEnd))
        return nullptr;
    return right;
}

const Deadline* Assessment::anyTimeInsteadOfContract() const {
    const Deadline* right = anyTimeBeforeContract();
    return right && !right->suggested ? right : nullptr;
}

std::optional<Deadline> Assessment::earlierThanContract() const {
    if (!earliest || earliest->kind == Deadline::Kind::Contract)
        return std::nullopt;
    return earliest;
}

std::optional<Deadline> Assessment::earlierThanContractWithoutPriceLetter() const {
    if (!earliestWithoutPriceLetter || earliestWithoutPriceLetter->kind == Deadline::Kind::Contract)
        return std::nullopt;
    return earliestWithoutPriceLetter;
}

Assessment assess(const ContractRecord& record, const Facts& facts, QDate today) {
    return assess(record, facts, today, DateText::Reader(today));
}

Assessment assess(const ContractRecord& record, const Facts& facts, QDate today,
                  const DateText::Reader& readDate, QDate listUntil) {
    return Assessor(record, facts, today, readDate, listUntil).run();
}

bool rightsWithoutFacts(Form form) {
    // Basic supply can be ended any time; every other right needs a date the user records.
    return form == Form::BasicSupply;
}

QString earlierEndMessage(const Assessment& assessment) {
    const std::optional<Deadline> earlier = assessment.earlierThanContract();
    if (!earlier)
        return {};
    QString text;
    switch (earlier->kind) {
    case Deadline::Kind::AnyTime:
        text =
            u"Laut Gesetz jederzeit kündbar – Ende frühestens %1"_s.arg(day(earlier->earliestEnd));
        break;
    case Deadline::Kind::PriceChange:
        text = u"Sonderkündigung nach Preisänderung bis %1 – Ende frühestens %2"_s.arg(
            day(earlier->actBy()), day(earlier->earliestEnd));
        break;
    case Deadline::Kind::InsuranceYear:
        text = u"Laut Gesetz kündbar bis %1 – Ende %2"_s.arg(day(earlier->actBy()),
                                                             day(earlier->earliestEnd));
        break;
    case Deadline::Kind::Trial:
        text = u"Probezeit endet am %1 – kündigen bis %2"_s.arg(day(earlier->earliestEnd),
                                                                day(earlier->actBy()));
        break;
    case Deadline::Kind::Contract:
        return {};
    }
    if (earlier->suggested)
        text += u" (Vertragsform vorgeschlagen)"_s;
    return text;
}

} // namespace ContractLaw
