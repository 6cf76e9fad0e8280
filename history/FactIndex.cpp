#include "history/FactIndex.h"

#include "book/ContractIdentity.h"
#include "history/EventFacts.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

FactIndex::Stamp stampOf(const Fact& fact) {
    // The machine's text is shared from fact to fact of one log.
    thread_local QByteArray lastMachine;
    thread_local QString lastMachineText;
    if (fact.machine != lastMachine) {
        lastMachine = fact.machine;
        lastMachineText = QString::fromLatin1(fact.machine);
    }
    return {fact.value(EventFacts::kAt), lastMachineText, fact.seq};
}

} // namespace

void FactIndex::clear() {
    // An event keeps its handle of this run when the logs are read anew: a window holding it
    // still names the same fact.
    QHash<QString, qint64> handleOf = std::move(m_handleOf);
    QHash<qint64, QString> factOfHandle = std::move(m_factOfHandle);
    const qint64 nextHandle = m_nextHandle;
    *this = FactIndex();
    m_handleOf = std::move(handleOf);
    m_factOfHandle = std::move(factOfHandle);
    m_nextHandle = nextHandle;
}

FactIndex::Contract& FactIndex::contractFor(const QString& id) {
    Contract& contract = m_contracts[id];
    if (contract.id.isEmpty()) {
        contract.id = id;
        contract.machine = id.section(u':', 0, 0);
    }
    return contract;
}

const FactIndex::Contract* FactIndex::contract(const QString& id) const {
    const auto it = m_contracts.constFind(id);
    return it == m_contracts.cend() ? nullptr : &*it;
}

QString FactIndex::ownerOf(const QString& id) const {
    // A chain of joins ends at a history of its own; a loop two machines made ends anywhere.
    QString owner = id;
    for (int step = 0; step < 64; ++step) {
        const Contract* contract = this->contract(owner);
        if (!contract || contract->joinedTo.isEmpty() || contract->joinedTo == owner)
            break;
        owner = contract->joinedTo;
    }
    return owner;
}

QStringList FactIndex::historiesOf(const QString& id) const {
    QStringList ids{id};
    // Breadth first through the histories given to it; a loop ends where it began.
    for (qsizetype next = 0; next < ids.size() && ids.size() < 4096; ++next) {
        for (const QString& from : m_joinedFrom.values(ids[next])) {
            if (!ids.contains(from))
                ids.append(from);
        }
    }
    return ids;
}

void FactIndex::take(const FactFolder::Line& line) {
    const QString file = QString::fromLatin1(line.machine) + u".log"_s;
    switch (line.decoded.status) {
    case FactLine::Decoded::Status::Ok:
        add(line.decoded.fact, file, line.offset);
        return;
    case FactLine::Decoded::Status::Newer:
    case FactLine::Decoded::Status::Unreadable: {
        // The contract it seems to be about, read leniently: it is shown there, never used.
        QString contract;
        const QByteArray& raw = line.decoded.raw;
        if (const qsizetype at = raw.indexOf("\tcontract="); at >= 0) {
            const qsizetype from = at + 10;
            const qsizetype to = raw.indexOf('\t', from);
            contract = QString::fromUtf8(raw.mid(from, to < 0 ? -1 : to - from));
        }
        const bool newer = line.decoded.status == FactLine::Decoded::Status::Newer;
        m_unreadable.append({file, line.offset,
                             newer ? u"von einer neueren Kalvenor-Version geschrieben"_s
                                   : line.decoded.reason,
                             contract, newer});
        return;
    }
    }
}

void FactIndex::add(const Fact& fact, const QString& file, qint64 offset) {
    const QString id = fact.globalId();
    if (m_seen.contains(id))
        return;
    m_seen.insert(id);
    ++m_factCount;
    const QByteArray& type = fact.type;
    const Stamp stamp = stampOf(fact);
    const auto unreadable = [&](const QString& reason, bool newer = false) {
        m_unreadable.append({file, offset, reason, fact.value(EventFacts::kContractField), newer});
    };
    if (type == EventFacts::kContract) {
        const QString contractId =
            fact.has(EventFacts::kContractField) ? fact.value(EventFacts::kContractField) : id;
        Contract& contract = contractFor(contractId);
        if (contract.lineStamp.at.isEmpty() || contract.lineStamp < stamp) {
            contract.lineStamp = stamp;
            contract.company = fact.value("company");
            contract.number = fact.value("number");
            contract.line = fact.value("line");
        }
        if (!fact.has(EventFacts::kContractField))
            contract.identityKey =
                ContractIdentity{contract.company, contract.number,
                                 qMax(1, fact.value("ordinal").toInt())}
                    .key();
    } else if (type == EventFacts::kEvent) {
        ContractEvent event;
        QString problem;
        const EventFacts::Reading reading = EventFacts::readEvent(fact, event, problem);
        const QString contractId = fact.value(EventFacts::kContractField);
        if (contractId.isEmpty())
            return unreadable(u"Dem Ereignis fehlt sein Vertrag"_s);
        if (reading != EventFacts::Reading::Ok)
            return unreadable(problem, reading == EventFacts::Reading::Newer);
        qint64 handle = m_handleOf.value(id);
        if (handle == 0) {
            handle = m_nextHandle++;
            m_handleOf.insert(id, handle);
            m_factOfHandle.insert(handle, id);
        }
        event.id = handle;
        m_eventAt.insert(id, qsizetype(m_eventList.size()));
        m_eventList.push_back({id, contractId, event, stamp});
        contractFor(contractId).events.append(id);
        reorder(m_eventList.back());
    } else if (type == EventFacts::kChange) {
        ContractEvent event;
        QString problem;
        const EventFacts::Reading reading = EventFacts::readEvent(fact, event, problem);
        if (reading != EventFacts::Reading::Ok)
            return unreadable(problem, reading == EventFacts::Reading::Newer);
        const QString target = fact.value(EventFacts::kTarget);
        if (const auto it = m_changes.constFind(target); it == m_changes.cend() || it->stamp < stamp)
            m_changes.insert(target, {stamp, event});
        if (const Event* changed = eventOf(target))
            reorder(*changed);
    } else if (type == EventFacts::kDelete) {
        const QString target = fact.value(EventFacts::kTarget);
        m_deleted.insert(target);
        if (const Event* deleted = eventOf(target))
            reorder(*deleted);
    } else if (type == EventFacts::kAttribute) {
        const QString contractId = fact.value(EventFacts::kContractField);
        const QString code = fact.value("name");
        if (contractId.isEmpty() || EventFacts::attributeName(code).isEmpty())
            return unreadable(u"Unbekannte Angabe „%1“"_s.arg(code.left(40)), true);
        auto& slot = contractFor(contractId).attributes[code];
        if (slot.first.at.isEmpty() || slot.first < stamp)
            slot = {stamp, fact.value("value")};
    } else if (type == EventFacts::kGone) {
        Contract& contract = contractFor(fact.value(EventFacts::kContractField));
        // A contract brought back later (its line recorded again) counts again.
        contract.gone = !(stamp < contract.lineStamp);
    } else if (type == EventFacts::kJoin) {
        Contract& contract = contractFor(fact.value(EventFacts::kContractField));
        if (!contract.joinedTo.isEmpty())
            m_joinedFrom.remove(contract.joinedTo, contract.id);
        contract.joinedTo = fact.value("to");
        if (!contract.joinedTo.isEmpty())
            m_joinedFrom.insert(contract.joinedTo, contract.id);
        // Histories change owners: every order is made anew.
        m_ordered.clear();
    } else if (type == EventFacts::kMigrated) {
        m_migrations.insert(fact.value("sha256"));
    } else if (type == EventFacts::kSeen) {
        if (m_seenStamp.at.isEmpty() || m_seenStamp < stamp) {
            const QStringList hashes = fact.value("lines").split(u',', Qt::SkipEmptyParts);
            m_seenStamp = stamp;
            m_seenLines = QSet<QString>(hashes.cbegin(), hashes.cend());
        }
    } else {
        unreadable(u"Eintrag der Art „%1“ stammt von einer neueren Version"_s.arg(
                       QString::fromLatin1(type.left(40))),
                   true);
    }
}

void FactIndex::orderUnreadable() {
    std::stable_sort(m_unreadable.begin(), m_unreadable.end(),
                     [](const Unreadable& a, const Unreadable& b) {
                         return std::tie(a.file, a.offset) < std::tie(b.file, b.offset);
                     });
}

const FactIndex::Event* FactIndex::eventOf(const QString& eventId) const {
    const auto it = m_eventAt.constFind(eventId);
    return it == m_eventAt.cend() ? nullptr : &m_eventList[*it];
}

QString FactIndex::contractOfEvent(const QString& eventId) const {
    const Event* event = eventOf(eventId);
    return event ? ownerOf(event->contract) : QString();
}

ContractEvent FactIndex::current(const Event& stored) const {
    ContractEvent event = stored.event;
    if (const auto change = m_changes.constFind(stored.id); change != m_changes.cend()) {
        // A correction mends the fields, never the kind.
        const EventKind kind = event.kind;
        const QString unknownKind = event.unknownKind;
        const qint64 handle = event.id;
        event = change->event;
        event.kind = kind;
        event.unknownKind = unknownKind;
        event.id = handle;
    }
    return event;
}

std::optional<ContractEvent> FactIndex::current(const QString& eventId) const {
    if (m_deleted.contains(eventId))
        return std::nullopt;
    const Event* event = eventOf(eventId);
    if (!event)
        return std::nullopt;
    return current(*event);
}

// Sorts as the stamps' texts compare, by numbers: a long history is put in order in a fraction
// of the time. False, leaving the order as it was, when a time is not in the form this program
// records (then only its text says where it goes).
bool FactIndex::sortByNumbers(QList<Ordered>& order) const {
    struct Key {
        qint64 day;
        qint64 at; // the time's digits, read as one number: they compare as the text does
        qsizetype machine;
        qint64 seq;
        qsizetype event;
        bool operator<(const Key& other) const {
            return std::tie(day, at, machine, seq) <
                   std::tie(other.day, other.at, other.machine, other.seq);
        }
    };
    QStringList machines;
    QList<Key> keys;
    keys.reserve(order.size());
    for (const Ordered& entry : std::as_const(order)) {
        const Stamp& stamp = m_eventList[entry.event].stamp;
        const std::optional<qint64> at = digitsOf(stamp.at);
        if (!at)
            return false;
        qsizetype machine = machines.indexOf(stamp.machine);
        if (machine < 0) {
            machine = machines.size();
            machines.append(stamp.machine);
        }
        keys.append({entry.day.toJulianDay(), *at, machine, stamp.seq, entry.event});
    }
    // The machines by their names.
    QList<qsizetype> rank(machines.size());
    QList<qsizetype> byName(machines.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
              [&](qsizetype a, qsizetype b) { return machines[a] < machines[b]; });
    for (qsizetype i = 0; i < byName.size(); ++i)
        rank[byName[i]] = i;
    for (Key& key : keys)
        key.machine = rank[key.machine];
    std::sort(keys.begin(), keys.end());
    for (qsizetype i = 0; i < keys.size(); ++i)
        order[i] = {QDate::fromJulianDay(keys[i].day), keys[i].event};
    return true;
}

std::optional<qint64> FactIndex::digitsOf(const QString& at) {
    // "2026-12-18T05:21:50.123Z": 17 digits at their places.
    static constexpr QStringView form = u"0000-00-00T00:00:00.000Z";
    if (at.size() != form.size())
        return std::nullopt;
    qint64 number = 0;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar c = at[i];
        if (form[i] == u'0') {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            number = number * 10 + (c.unicode() - u'0');
        } else if (c != form[i]) {
            return std::nullopt;
        }
    }
    return number;
}

void FactIndex::orderAll() const {
    for (const Contract& contract : m_contracts) {
        if (!contract.events.isEmpty())
            ordered(contract.id);
    }
}

void FactIndex::reorder(const Event& event) {
    // A contract's order, once made, takes each new, mended or deleted event at its place: a
    // long history is not put in order again for one fact.
    if (m_ordered.isEmpty())
        return;
    const auto it = m_ordered.find(ownerOf(event.contract));
    if (it == m_ordered.end())
        return;
    QList<Ordered>& order = *it;
    const qsizetype at = m_eventAt.value(event.id);
    order.removeIf([at](const Ordered& entry) { return entry.event == at; });
    if (m_deleted.contains(event.id))
        return;
    const auto change = m_changes.constFind(event.id);
    const Ordered entry{change != m_changes.cend() ? change->event.day : event.event.day, at};
    const auto place = std::upper_bound(
        order.begin(), order.end(), entry, [this](const Ordered& a, const Ordered& b) {
            return a.day != b.day ? a.day < b.day
                                  : m_eventList[a.event].stamp < m_eventList[b.event].stamp;
        });
    order.insert(place, entry);
}

const QList<FactIndex::Ordered>& FactIndex::ordered(const QString& id) const {
    const QString owner = ownerOf(id);
    if (const auto it = m_ordered.constFind(owner); it != m_ordered.cend())
        return *it;
    QList<Ordered> order;
    for (const QString& history : historiesOf(owner)) {
        const Contract* contract = this->contract(history);
        if (!contract)
            continue;
        order.reserve(order.size() + contract->events.size());
        for (const QString& eventId : contract->events) {
            if (m_deleted.contains(eventId))
                continue;
            const qsizetype at = m_eventAt.value(eventId, -1);
            if (at < 0)
                continue;
            const auto change = m_changes.constFind(eventId);
            order.append({change != m_changes.cend() ? change->event.day : m_eventList[at].event.day,
                          at});
        }
    }
    // By day, events of one day in recorded order.
    if (!sortByNumbers(order)) {
        std::sort(order.begin(), order.end(), [this](const Ordered& a, const Ordered& b) {
            return a.day != b.day ? a.day < b.day
                                  : m_eventList[a.event].stamp < m_eventList[b.event].stamp;
        });
    }
    return *m_ordered.insert(owner, std::move(order));
}

QList<ContractEvent> FactIndex::events(const QString& id) const {
    const QList<Ordered>& order = ordered(id);
    QList<ContractEvent> events;
    events.reserve(order.size());
    for (const Ordered& entry : order)
        events.append(current(m_eventList[entry.event]));
    return events;
}

QList<ContractEvent> FactIndex::events(const QString& id, const QList<EventKind>& kinds) const {
    QList<ContractEvent> events;
    // The kind is never corrected: the others are passed over without being read.
    for (const Ordered& entry : ordered(id)) {
        const Event& event = m_eventList[entry.event];
        if (kinds.contains(event.event.kind))
            events.append(current(event));
    }
    return events;
}

FactIndex::Newest FactIndex::newestEvents(const QString& id, qsizetype limit) const {
    const QList<Ordered>& order = ordered(id);
    Newest newest;
    newest.count = order.size();
    const qsizetype taken = std::clamp<qsizetype>(limit, 0, order.size());
    newest.events.reserve(taken);
    for (qsizetype i = order.size() - 1; i >= order.size() - taken; --i)
        newest.events.append(current(m_eventList[order[i].event]));
    return newest;
}

QList<ContractEvent> FactIndex::eventsSince(const QString& id, const QList<EventKind>& kinds,
                                            const QList<EventKind>& from) const {
    const QList<Ordered>& order = ordered(id);
    qsizetype first = order.size();
    while (first > 0) {
        const EventKind kind = m_eventList[order[first - 1].event].event.kind;
        --first;
        if (from.contains(kind))
            break;
    }
    QList<ContractEvent> events;
    for (qsizetype i = first; i < order.size(); ++i) {
        const Event& event = m_eventList[order[i].event];
        if (kinds.contains(event.event.kind))
            events.append(current(event));
    }
    return events;
}

std::optional<QString> FactIndex::attribute(const QString& id, const QString& code) const {
    std::optional<std::pair<Stamp, QString>> newest;
    for (const QString& history : historiesOf(ownerOf(id))) {
        const Contract* contract = this->contract(history);
        if (!contract)
            continue;
        const auto it = contract->attributes.constFind(code);
        if (it != contract->attributes.cend() && (!newest || newest->first < it->first))
            newest = *it;
    }
    if (!newest || newest->second.isEmpty())
        return std::nullopt;
    return newest->second;
}

QHash<QString, QString> FactIndex::attributes(const QString& id) const {
    QHash<QString, QString> values;
    for (const QString& code : EventFacts::attributeCodes()) {
        if (const std::optional<QString> value = attribute(id, code))
            values.insert(code, *value);
    }
    return values;
}
