#include "statement/StatementImport.h"

#include "book/ContractIdentity.h"
#include "common/DateText.h"
#include "history/EventFacts.h"
#include "history/HistoryStore.h"
#include "law/ContractForm.h"
#include "lifecycle/ContractStates.h"
#include "model/ContractRecord.h"
#include "model/CostReading.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace StatementImport {

namespace {

bool billedInArrears(const ContractLaw::Facts& facts, const QString& type) {
    const std::optional<ContractLaw::Form> form =
        facts.form ? facts.form : ContractLaw::suggestedForm(type);
    return form == ContractLaw::Form::Telecom || form == ContractLaw::Form::BasicSupply ||
           form == ContractLaw::Form::EnergySpecial;
}

QString euros(qint64 cents) {
    return formatAmount(cents);
}

} // namespace

QList<Known> knownContracts(const LineStore& lines, HistoryStore& history, QDate today) {
    const ContractLaw::FactsByKey facts = history.lawFactsOfAll(HistoryStore::Course::State);
    const ContractLife::StatesByIndex states = ContractLife::statesOf(lines, facts, today);
    const QHash<QString, QString> creditors =
        history.attributeOfAll(EventFacts::creditorIdAttribute());
    const QHash<QString, QString> mandates = history.attributeOfAll(EventFacts::mandateAttribute());
    QSet<QString> withHistory;
    for (const ContractIdentity& identity : history.identities())
        withHistory.insert(identity.key());
    QList<Known> known;
    known.reserve(lines.count());
    ContractIdentities identities;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractRecord record = ContractRecord::fromLine(lines.line(i));
        Known entry;
        StatementMatch::Contract& contract = entry.contract;
        contract.identity = identities.next(record[ContractField::Company].trimmed(),
                                            record[ContractField::ContractNo].trimmed());
        contract.company = record[ContractField::Company].trimmed();
        contract.contractNo = record[ContractField::ContractNo].trimmed();
        contract.type = record[ContractField::ContractType].trimmed();
        contract.yearlyCents = readYearlyCost(record[ContractField::YearlyCost]);
        const QString key = contract.identity.key();
        contract.creditorId = creditors.value(key);
        contract.mandate = mandates.value(key);
        entry.state = states.value(int(i));
        entry.billedInArrears = billedInArrears(facts.value(key), contract.type);
        if (withHistory.contains(key)) {
            for (const ContractEvent& event : history.events(contract.identity)) {
                if (event.kind == EventKind::Payment)
                    entry.payments.append(event);
            }
        }
        known.append(entry);
    }
    return known;
}

QString bookingKey(const ContractEvent& event) {
    const PaymentFacts& p = *event.payment;
    const QString amount = QString::number(p.credit ? -p.cents : p.cents);
    if (!p.bankReference.isEmpty())
        return QStringList{u"r"_s, p.bankReference, amount, p.mandate, p.endToEnd}.join(u'\x1f');
    return QStringList{u"d"_s,     event.day.toString(Qt::ISODate),    amount, p.payee, p.mandate,
                       p.endToEnd, p.text.left(PaymentFacts::kMaxText)}
        .join(u'\x1f');
}

Plan plan(const QList<Booking>& bookings, const QList<Known>& contracts, const Rejected& rejected) {
    QList<StatementMatch::Contract> matchable;
    matchable.reserve(contracts.size());
    for (const Known& known : contracts)
        matchable.append(known.contract);
    const StatementMatch::Matcher matcher(matchable);

    Plan result;
    QList<Booking> unmatched;
    // How often each key stands in a contract's history, and how often this file had it so far.
    QHash<qsizetype, QHash<QString, int>> recorded;
    QHash<qsizetype, QHash<QString, int>> seen;
    QHash<qsizetype, QList<ContractEvent>> added;
    for (const Booking& booking : bookings) {
        const StatementMatch::Match match = matcher.match(booking);
        using StatementMatch::Level;
        if (match.level == Level::None) {
            unmatched.append(booking);
            continue;
        }
        // A credit counts only where it certainly belongs: a returned debit.
        if (!booking.isDebit() && match.level != Level::Certain)
            continue;
        const ContractEvent event = PaymentFindings::paymentEvent(booking);
        const QString key = bookingKey(event);
        // Whether the contract has this booking already (as often as this file had it so far).
        const auto alreadyAt = [&](qsizetype c) {
            if (!recorded.contains(c)) {
                QHash<QString, int>& counts = recorded[c];
                for (const ContractEvent& payment : contracts[c].payments)
                    ++counts[bookingKey(payment)];
            }
            if (recorded[c].value(key) == 0)
                return false;
            return ++seen[c][key] <= recorded[c].value(key);
        };
        if (match.level != Level::Certain) {
            // One the user confirmed before is not asked for again.
            const QList<qsizetype> candidates =
                match.contract >= 0 ? QList<qsizetype>{match.contract} : match.candidates;
            if (std::any_of(candidates.cbegin(), candidates.cend(), alreadyAt))
                ++result.alreadyRecorded;
            else
                result.toCheck.append({booking, match});
            continue;
        }
        const qsizetype c = match.contract;
        if (alreadyAt(c)) {
            ++result.alreadyRecorded;
            continue;
        }
        result.certain.append({booking, match});
        added[c].append(event);
    }
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        const Known& known = contracts[it.key()];
        const QList<ContractEvent> payments = known.payments + it.value();
        QDate firstNew;
        for (const ContractEvent& event : it.value())
            firstNew = firstNew.isValid() ? qMin(firstNew, event.day) : event.day;
        for (const PaymentFindings::AfterEnd& finding :
             PaymentFindings::debitsAfterEnd(payments, known.state, known.billedInArrears)) {
            if (!finding.cleared)
                result.afterEnd.append({it.key(), finding});
        }
        if (const auto change = PaymentFindings::priceChange(payments);
            change && change->since >= firstNew)
            result.priceChanges.append({it.key(), *change});
    }
    std::sort(result.afterEnd.begin(), result.afterEnd.end(),
              [](const AfterEnd& a, const AfterEnd& b) {
                  return std::pair(a.contract, a.finding.debit.day) <
                         std::pair(b.contract, b.finding.debit.day);
              });
    std::sort(result.priceChanges.begin(), result.priceChanges.end(),
              [](const PriceChange& a, const PriceChange& b) { return a.contract < b.contract; });
    for (const PaymentFindings::Proposal& proposal : PaymentFindings::proposals(unmatched)) {
        if (!rejected || !rejected(proposal.payeeKey))
            result.proposals.append(proposal);
    }
    return result;
}

FileResult record(const QList<Item>& items, const QList<Known>& contracts, HistoryStore& history) {
    return history.inOneTransaction([&] {
        QSet<qsizetype> learnt;
        for (const Item& item : items) {
            const qsizetype c = item.match.contract;
            if (c < 0 || c >= contracts.size())
                continue;
            const StatementMatch::Contract& contract = contracts[c].contract;
            if (!history.addEvent(contract.identity, PaymentFindings::paymentEvent(item.booking)))
                return false;
            // The first match by the number (or confirmed) teaches the contract's mandate.
            if (contract.mandate.isEmpty() && !learnt.contains(c) &&
                !item.booking.creditorId.isEmpty() && !item.booking.mandate.isEmpty() &&
                item.booking.isDebit()) {
                learnt.insert(c);
                if (!history.setAttribute(contract.identity, EventFacts::creditorIdAttribute(),
                                          item.booking.creditorId) ||
                    !history.setAttribute(contract.identity, EventFacts::mandateAttribute(),
                                          item.booking.mandate))
                    return false;
            }
        }
        return true;
    });
}

QStringList summaryLines(const Plan& plan, const QList<Known>& contracts) {
    QStringList lines;
    for (const AfterEnd& entry : plan.afterEnd) {
        const PaymentFacts& debit = *entry.finding.debit.payment;
        const QString what = entry.finding.finalInvoice ? u"Schlussrechnung? – prüfen"_s
                                                        : u"Abbuchung nach Vertragsende"_s;
        lines.append(
            QStringList{what, contracts[entry.contract].contract.company,
                        u"%1 € am %2, zurückfordern bis %3"_s.arg(
                            euros(debit.cents), DateText::text(entry.finding.debit.day, DateText::Form::Fixed),
                            DateText::text(entry.finding.reclaimUntil, DateText::Form::Fixed))}
                .join(u'\t'));
    }
    for (const PriceChange& entry : plan.priceChanges) {
        const QString rhythm = PaymentFindings::rhythmText(entry.change.perYear);
        lines.append(QStringList{
            u"Preisänderung"_s, contracts[entry.contract].contract.company,
            u"%1 → %2 €%3"_s.arg(euros(entry.change.oldCents), euros(entry.change.newCents),
                                 rhythm.isEmpty() ? QString() : u" "_s + rhythm)}
                         .join(u'\t'));
    }
    for (const PaymentFindings::Proposal& proposal : plan.proposals)
        lines.append(QStringList{
            u"Vorschlag"_s, proposal.company,
            u"%1 %2 €"_s.arg(PaymentFindings::rhythmText(proposal.perYear), euros(proposal.cents))}
                         .join(u'\t'));
    for (const Item& item : plan.toCheck)
        lines.append(QStringList{
            u"Zuordnung prüfen"_s, item.booking.name,
            u"%1 € am %2"_s.arg(euros(item.booking.cents), DateText::text(item.booking.day, DateText::Form::Fixed))}
                         .join(u'\t'));
    return lines;
}

} // namespace StatementImport
