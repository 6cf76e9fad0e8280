#include "reminders/DueContracts.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "lifecycle/CancellationCourse.h"
#include "model/YearRoll.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The note of a contract whose cancellation date is missing or unreadable.
const QString kWithoutDate = u"ohne gültigen Kündigungstermin"_s;
} // namespace

namespace Reminders {

QString DueContract::lawText(DateText::Form form) const {
    QString text;
    if (entry == Entry::SpecialRight)
        text =
            u"Sonderkündigung nach Preisänderung vom %1"_s.arg(DateText::text(priceLetter, form));
    else if (entry == Entry::InsuranceYear)
        text = u"Kündigung zum Ende des Versicherungsjahres %1 (§11 Abs. 4 VVG)"_s.arg(
            DateText::text(earliestEnd, form));
    else if (entry == Entry::AnyTime)
        text = u"Ende frühestens %1"_s.arg(DateText::text(earliestEnd, form));

    if (entry == Entry::LawDate)
        text = lawNote.arg(DateText::text(noteDay, form));
    if (suggested && !text.isEmpty())
        text += u" (Vertragsform vorgeschlagen)"_s;
    return text;
}

QString DueContract::followUpText(DateText::Form form) const {
    if (withdrawn)
        return u"widerrufen am %1 – Erstattung binnen 14 Tagen (§357 Abs. 1 BGB)"_s.arg(
            DateText::text(sentOn, form));
    QString text = u"gekündigt am "_s + DateText::text(sentOn, form);
    if (endAsked.isValid())
        text += u" zum "_s + DateText::text(endAsked, form);
    return text;
}

LawOfContracts::LawOfContracts(const ContractLaw::FactsByKey& law, QDate today, QDate listUntil)
    : m_law(law), m_today(today), m_listUntil(listUntil), m_readDate(today) {}

std::optional<ContractLaw::Assessment> LawOfContracts::next(const ContractRecord& record,
                                                            const QString& company,
                                                            const QString& contractNo) {
    if (m_law.isEmpty())
        return assess(record, nullptr);
    return of(record, m_identities.next(company, contractNo));
}

const ContractLaw::Facts* LawOfContracts::storedOfNext(const QString& company,
                                                       const QString& contractNo) {
    if (m_law.isEmpty())
        return nullptr;
    const auto stored = m_law.constFind(m_identities.next(company, contractNo).key());
    return stored == m_law.cend() ? nullptr : &*stored;
}

std::optional<ContractLaw::Assessment> LawOfContracts::of(const ContractRecord& record,
                                                          const ContractIdentity& identity) {
    const auto stored = m_law.constFind(identity.key());
    return assess(record, stored == m_law.cend() ? nullptr : &*stored);
}

std::optional<ContractLaw::Assessment> LawOfContracts::assess(const ContractRecord& record,
                                                              const ContractLaw::Facts* stored) {
    if (!stored) {
        const QString& type = record[ContractField::ContractType];
        auto known = m_typeMayHaveRights.constFind(type);
        if (known == m_typeMayHaveRights.cend()) {
            const std::optional<ContractLaw::Form> form = ContractLaw::suggestedForm(type);
            known =
                m_typeMayHaveRights.insert(type, form && ContractLaw::rightsWithoutFacts(*form));
        }
        if (!*known)
            return std::nullopt;
    }
    return ContractLaw::assess(record, stored ? *stored : ContractLaw::Facts(), m_today, m_readDate,
                               m_listUntil);
}

namespace {

// The entries the law adds for one contract: its special rights and insurance years to act on
// within the lead time (special rights also late while they can still be met), and the any-time
// right.
void addLawEntries(DueList& list, const DueContract& contract, const ContractLaw::Assessment& law,
                   QDate today, QDate lastDay) {
    const ContractLaw::Deadline* anyTimeRight = law.anyTimeBeforeContract();
    for (const ContractLaw::Deadline& deadline : law.deadlines) {
        // The any-time right only where it ends the contract earlier than its own deadline.
        const bool anyTime = &deadline == anyTimeRight;
        const bool dated = deadline.kind == ContractLaw::Deadline::Kind::PriceChange ||
                           deadline.kind == ContractLaw::Deadline::Kind::InsuranceYear;
        if (!anyTime && !(dated && deadline.actBy() <= lastDay))
            continue; // the contract's own deadline is listed as it always was
        DueContract entry = contract;
        entry.suggested = deadline.suggested;
        entry.earliestEnd = deadline.earliestEnd;
        if (anyTime) {
            entry.entry = DueContract::Entry::AnyTime;
            list.anyTime.append(std::move(entry));
        } else {
            entry.entry = deadline.kind == ContractLaw::Deadline::Kind::InsuranceYear
                              ? DueContract::Entry::InsuranceYear
                              : DueContract::Entry::SpecialRight;
            entry.cancelDate = deadline.actBy();
            entry.cancelText = DateText::format(entry.cancelDate);
            entry.daysLeft = today.daysTo(entry.cancelDate);
            entry.late = entry.cancelDate < today;
            entry.priceLetter = deadline.priceLetter;
            list.due.append(std::move(entry));
        }
    }
}

// The days the Vertragsakte's own facts set, to act on within the lead time: a trial's end (late
// while it can still be met) and the last day to withdraw (while it runs).
void addRecordedDates(DueList& list, const DueContract& contract,
                      const ContractLaw::Assessment& law, const ContractLaw::Facts* stored,
                      const ContractRecord& record, QDate today, QDate lastDay) {
    if (stored) {
        const std::optional<ContractLaw::WithdrawalRight> withdrawal =
            ContractLaw::withdrawalRight(*stored, record[ContractField::ContractType]);
        if (withdrawal && withdrawal->lastDay >= today && withdrawal->lastDay <= lastDay) {
            DueContract entry = contract;
            entry.entry = DueContract::Entry::LawDate;
            entry.cancelDate = withdrawal->lastDay;
            entry.cancelText = DateText::format(entry.cancelDate);
            entry.daysLeft = today.daysTo(entry.cancelDate);
            entry.lawNote = u"Widerruf bis %1"_s;
            entry.noteDay = withdrawal->lastDay;
            list.due.append(std::move(entry));
        }
    }
    for (const ContractLaw::Deadline& deadline : law.deadlines) {
        if (deadline.kind != ContractLaw::Deadline::Kind::Trial || deadline.actBy() > lastDay)
            continue;
        DueContract entry = contract;
        entry.entry = DueContract::Entry::LawDate;
        entry.cancelDate = deadline.actBy();
        entry.cancelText = DateText::format(entry.cancelDate);
        entry.daysLeft = today.daysTo(entry.cancelDate);
        entry.late = entry.cancelDate < today;
        entry.earliestEnd = deadline.earliestEnd;
        entry.lawNote = u"Probezeit endet %1"_s;
        entry.noteDay = deadline.earliestEnd;
        list.due.append(std::move(entry));
    }
}

// A cancellation without confirmation, from the day the user should follow it up.
void addFollowUp(DueList& list, DueContract contract, const ContractLife::State& state,
                 const ContractRecord& record, const ContractLaw::Facts& facts, QDate today) {
    const QDate day = ContractLife::followUpDay(state, record, facts);
    if (!day.isValid() || day > today)
        return;
    contract.entry = DueContract::Entry::FollowUp;
    contract.cancelDate = day;
    contract.cancelText = TrimText(record[ContractField::CancelDate]);
    contract.daysLeft = today.daysTo(day);
    contract.sentOn = state.sentOn;
    contract.endAsked = state.endAsked;
    contract.withdrawn = state.withdrawn;
    list.followUps.append(std::move(contract));
}

} // namespace

DueList findDueContracts(const LineStore& lines, const DueRequest& request) {
    DueList list;
    const QDate today = request.today;
    const QDate lastDay = today.addDays(std::max(0, request.days));
    const DateText::Reader readDate(today);
    LawOfContracts lawOf(request.law, today, lastDay);
    for (qsizetype i = 0; i < lines.count(); ++i) {
        ContractRecord record = ContractRecord::fromLine(lines.line(i));
        DueContract contract;
        contract.index = int(i);
        contract.type = TrimText(record[ContractField::ContractType]);
        contract.company = TrimText(record[ContractField::Company]);
        contract.contractNo = TrimText(record[ContractField::ContractNo]);
        const ContractLaw::Facts* stored =
            lawOf.storedOfNext(contract.company, contract.contractNo);
        if (stored && !stored->course.isEmpty()) {
            const ContractLife::State state = ContractLife::stateOf(stored->course, today);
            if (!state.runs()) {
                addFollowUp(list, contract, state, record, *stored, today);
                continue;
            }
        }
        if (request.autoExtend)
            rollToThisYear(record, today);
        contract.cancelText = TrimText(record[ContractField::CancelDate]);
        contract.cancelDate = readDate(contract.cancelText);
        bool lawGivesDeadlines = false;
        if (const auto law = lawOf.assess(record, stored)) {
            addLawEntries(list, contract, *law, today, lastDay);
            addRecordedDates(list, contract, *law, stored, record, today, lastDay);
            // A contract its confirmed form lets the user cancel any time, earlier than its own
            // deadline still can, stands in that group only: its own date is no entry then.
            if (law->anyTimeInsteadOfContract())
                continue;
            lawGivesDeadlines = std::any_of(
                law->deadlines.cbegin(), law->deadlines.cend(), [](const ContractLaw::Deadline& d) {
                    return d.kind != ContractLaw::Deadline::Kind::Contract;
                });
        }
        if (!contract.cancelDate.isValid()) {
            // Without a date of its own a contract still has the deadlines the law gives it.
            if (!lawGivesDeadlines)
                list.withoutDate.append(std::move(contract));
            continue;
        }
        contract.daysLeft = today.daysTo(contract.cancelDate);
        if (contract.cancelDate < today) {
            // Late only while the term the notice was for still runs.
            const QDate end = readDate(TrimText(record[ContractField::EndDate]));
            if (end.isValid() && end < today)
                continue;
            contract.late = true;
        } else if (contract.cancelDate > lastDay) {
            continue;
        }
        list.due.append(std::move(contract));
    }
    std::stable_sort(
        list.due.begin(), list.due.end(),
        [](const DueContract& a, const DueContract& b) { return a.cancelDate < b.cancelDate; });
    return list;
}

QStringList dueReportLines(const DueList& list) {
    QStringList lines;
    lines.reserve(list.due.size() + list.withoutDate.size());
    for (const DueContract& c : list.due) {
        // Days in the fixed form: what a script reads does not follow the desktop.
        QStringList cells{DateText::text(c.cancelDate, DateText::Form::Fixed),
                          QString::number(c.daysLeft), SingleLineCell(c.type),
                          SingleLineCell(c.company), SingleLineCell(c.contractNo)};
        if (c.entry == DueContract::Entry::SpecialRight ||
            c.entry == DueContract::Entry::InsuranceYear || c.entry == DueContract::Entry::LawDate)
            cells.append(SingleLineCell(c.lawText(DateText::Form::Fixed)));
        if (c.late)
            cells.append(u"verspätet"_s);
        lines.append(cells.join(u'\t'));
    }
    for (const DueContract& c : list.followUps) {
        lines.append(QStringList{u"Bestätigung fehlt"_s, SingleLineCell(c.type),
                                 SingleLineCell(c.company), SingleLineCell(c.contractNo),
                                 c.followUpText(DateText::Form::Fixed)}
                         .join(u'\t'));
    }
    for (const DueContract& c : list.anyTime) {
        lines.append(QStringList{u"jederzeit kündbar"_s, SingleLineCell(c.type),
                                 SingleLineCell(c.company), SingleLineCell(c.contractNo),
                                 c.lawText(DateText::Form::Fixed)}
                         .join(u'\t'));
    }
    for (const DueContract& c : list.withoutDate) {
        lines.append(QStringList{kWithoutDate, SingleLineCell(c.type), SingleLineCell(c.company),
                                 SingleLineCell(c.contractNo)}
                         .join(u'\t'));
    }
    return lines;
}

bool needsAction(const DueList& list, WithoutDateRows withoutDate) {
    return !list.due.isEmpty() || !list.followUps.isEmpty() ||
           (withoutDate == WithoutDateRows::Shown && !list.withoutDate.isEmpty());
}

QVector<ContractListRow> dueListRows(const DueList& list, AnyTimeRows anyTime,
                                     WithoutDateRows withoutDate) {
    QVector<ContractListRow> rows;
    rows.reserve(list.due.size() + list.followUps.size() + list.anyTime.size() +
                 list.withoutDate.size());
    const auto add = [&rows](ContractListRow::Kind kind, const DueContract& c, QString dateText,
                             QDate date, QString note) {
        rows.append({kind, c.index, c.type, std::move(dateText), date, c.company, std::move(note)});
    };
    // The date column holds dates only, so that it sorts as dates; the last says why a row is
    // there when its date does not: a special right, late, any time, or no valid date at all.
    for (const DueContract& c : list.due) {
        QStringList why;
        const bool special = c.entry == DueContract::Entry::SpecialRight ||
                             c.entry == DueContract::Entry::InsuranceYear ||
                             c.entry == DueContract::Entry::LawDate;
        if (special)
            why.append(c.lawText());
        if (c.late)
            why.append(u"verspätet"_s);
        add(special ? ContractListRow::Kind::SpecialRight : ContractListRow::Kind::Deadline, c,
            c.cancelText, c.cancelDate, why.join(u" – "_s));
    }
    // A follow-up is due from its own day, which its row shows: the contract's old
    // Kündigungstermin is no longer what the user acts by.
    for (const DueContract& c : list.followUps)
        add(ContractListRow::Kind::FollowUp, c, DateText::format(c.cancelDate), c.cancelDate,
            u"Bestätigung fehlt – "_s + c.followUpText());
    if (anyTime == AnyTimeRows::Shown) {
        for (const DueContract& c : list.anyTime)
            add(ContractListRow::Kind::AnyTime, c, QString(), QDate(),
                u"jederzeit kündbar – "_s + c.lawText());
    }
    if (withoutDate == WithoutDateRows::Left)
        return rows;
    for (const DueContract& c : list.withoutDate)
        add(ContractListRow::Kind::WithoutDate, c, c.cancelText, QDate(), kWithoutDate);
    return rows;
}

} // namespace Reminders
