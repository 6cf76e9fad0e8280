#include "statement/PaymentFindings.h"

#include "statement/StatementMatch.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QList<ContractEvent> byDay(QList<ContractEvent> payments) {
    payments.removeIf([](const ContractEvent& e) { return !e.payment || !e.day.isValid(); });
    std::stable_sort(payments.begin(), payments.end(),
                     [](const ContractEvent& a, const ContractEvent& b) { return a.day < b.day; });
    return payments;
}

// Whether `credit` gives `debit` back.
bool clears(const ContractEvent& credit, const ContractEvent& debit) {
    const PaymentFacts& c = *credit.payment;
    const PaymentFacts& d = *debit.payment;
    if (!c.credit || credit.day < debit.day)
        return false;
    if (!d.mandate.isEmpty() && c.mandate != d.mandate)
        return false;
    if (!d.endToEnd.isEmpty() && !c.endToEnd.isEmpty())
        return c.endToEnd == d.endToEnd;
    return c.cents == d.cents && (!d.mandate.isEmpty() || c.payee == d.payee);
}

// The debits in order of their days; each credit clears the latest debit before it that it gives
// back and that no other credit cleared.
struct Debit {
    ContractEvent event;
    bool cleared = false;
};
QList<Debit> debitsOf(const QList<ContractEvent>& sorted) {
    QList<Debit> debits;
    for (const ContractEvent& event : sorted) {
        if (!event.payment->credit) {
            debits.append({event, false});
            continue;
        }
        for (qsizetype i = debits.size() - 1; i >= 0; --i) {
            if (!debits[i].cleared && clears(event, debits[i].event)) {
                debits[i].cleared = true;
                break;
            }
        }
    }
    return debits;
}

struct Rhythm {
    int perYear;
    int minDays, maxDays;
};
constexpr Rhythm kRhythms[] = {{12, 26, 35}, {4, 85, 97}, {2, 175, 190}, {1, 355, 375}};

struct TypeWord {
    QStringView word;
    QStringView type;
};
// Words of a payee's name and the contract type they suggest; the first that stands in the name
// as a word (or its beginning) wins.
constexpr TypeWord kTypeWords[] = {
    {u"stadtwerke", u"Strom"},
    {u"strom", u"Strom"},
    {u"energie", u"Strom"},
    {u"gas", u"Gas"},
    {u"telekom", u"Telefon/Internet"},
    {u"vodafone", u"Telefon/Internet"},
    {u"o2", u"Telefon/Internet"},
    {u"mobilfunk", u"Telefon/Internet"},
    {u"versicherung", u"Versicherung"},
    {u"allianz", u"Versicherung"},
    {u"huk", u"Versicherung"},
    {u"fitness", u"Fitnessstudio"},
    {u"sport", u"Fitnessstudio"},
    {u"spotify", u"Streaming"},
    {u"netflix", u"Streaming"},
    {u"disney", u"Streaming"},
    {u"dazn", u"Streaming"},
    {u"zeitung", u"Zeitung/Zeitschrift"},
    {u"verlag", u"Zeitung/Zeitschrift"},
};

} // namespace

namespace PaymentFindings {

ContractEvent paymentEvent(const Booking& booking) {
    ContractEvent event;
    event.kind = EventKind::Payment;
    event.day = booking.day;
    PaymentFacts facts;
    facts.cents = booking.cents;
    facts.credit = !booking.isDebit();
    facts.payee = booking.name;
    facts.creditorId = booking.creditorId;
    facts.mandate = booking.mandate;
    facts.endToEnd = booking.endToEnd;
    facts.bankReference = booking.bankReference;
    facts.text = booking.text.left(PaymentFacts::kMaxText);
    event.payment = facts;
    return event;
}

QList<AfterEnd> debitsAfterEnd(const QList<ContractEvent>& payments,
                               const ContractLife::State& state, bool billedInArrears) {
    using Phase = ContractLife::State::Phase;
    const QDate end = state.end();
    if ((state.phase != Phase::Confirmed && state.phase != Phase::Ended) || !end.isValid())
        return {};
    QList<AfterEnd> found;
    bool first = true;
    for (const Debit& debit : debitsOf(byDay(payments))) {
        if (debit.event.day <= end.addDays(kGraceDays))
            continue;
        AfterEnd entry{debit.event, debit.event.day.addDays(kReclaimDays), billedInArrears && first,
                       debit.cleared};
        first = false;
        found.append(entry);
    }
    return found;
}

int rhythmOf(QList<QDate> days) {
    std::sort(days.begin(), days.end());
    if (days.size() < 2)
        return 0;
    for (const Rhythm& rhythm : kRhythms) {
        bool keeps = true;
        for (qsizetype i = 1; i < days.size() && keeps; ++i) {
            const qint64 gap = days[i - 1].daysTo(days[i]);
            keeps = gap >= rhythm.minDays && gap <= rhythm.maxDays;
        }
        if (keeps)
            return rhythm.perYear;
    }
    return 0;
}

QString rhythmText(int perYear) {
    switch (perYear) {
    case 12:
        return u"monatlich"_s;
    case 4:
        return u"vierteljährlich"_s;
    case 2:
        return u"halbjährlich"_s;
    case 1:
        return u"jährlich"_s;
    default:
        return {};
    }
}

std::optional<PriceChange> priceChange(const QList<ContractEvent>& payments) {
    QList<ContractEvent> debits;
    for (const Debit& debit : debitsOf(byDay(payments))) {
        if (!debit.cleared)
            debits.append(debit.event);
    }
    if (debits.size() < 3)
        return std::nullopt;
    const qsizetype n = debits.size();
    const qint64 now = debits[n - 1].payment->cents;
    if (debits[n - 2].payment->cents != now)
        return std::nullopt;
    // The first debit at the new amount, and the one before it.
    qsizetype first = n - 2;
    while (first > 0 && debits[first - 1].payment->cents == now)
        --first;
    if (first == 0)
        return std::nullopt; // every debit at one amount
    const qint64 before = debits[first - 1].payment->cents;
    if (before <= 0 || std::abs(now - before) * 100 < before)
        return std::nullopt;
    QList<QDate> days;
    for (const ContractEvent& debit : debits)
        days.append(debit.day);
    PriceChange change{before, now, rhythmOf(days), debits[first].day};
    return change;
}

QString payeeKey(const Booking& booking) {
    return booking.creditorId.isEmpty() ? StatementMatch::normalisedName(booking.name)
                                        : booking.creditorId.toUpper();
}

QString suggestedType(QStringView payee) {
    const QString name = StatementMatch::normalisedName(payee);
    for (const TypeWord& entry : kTypeWords) {
        for (QStringView word : QStringView(name).split(u' ', Qt::SkipEmptyParts)) {
            if (word.startsWith(entry.word))
                return entry.type.toString();
        }
    }
    return {};
}

QList<Proposal> proposals(const QList<Booking>& unmatchedDebits) {
    QHash<QString, QList<Booking>> byPayee;
    QStringList order;
    for (const Booking& booking : unmatchedDebits) {
        if (!booking.isDebit() || booking.reversal)
            continue;
        const QString key = payeeKey(booking);
        if (key.isEmpty())
            continue;
        if (!byPayee.contains(key))
            order.append(key);
        byPayee[key].append(booking);
    }
    QList<Proposal> found;
    for (const QString& key : order) {
        QList<Booking> debits = byPayee.value(key);
        std::stable_sort(debits.begin(), debits.end(),
                         [](const Booking& a, const Booking& b) { return a.day < b.day; });
        QList<QDate> days;
        for (const Booking& debit : debits)
            days.append(debit.day);
        const int perYear = rhythmOf(days);
        if (perYear == 0 || (debits.size() < 3 && perYear != 1))
            continue;
        const Booking& last = debits.last();
        found.append({key, last.name, last.cents, perYear, suggestedType(last.name),
                      last.creditorId, last.mandate, last.day});
    }
    return found;
}

} // namespace PaymentFindings
