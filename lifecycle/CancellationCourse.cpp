#include "lifecycle/CancellationCourse.h"

#include "common/DateText.h"
#include "law/CancellationRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ContractLife {

namespace {

QString day(QDate date) {
    return DateText::format(date);
}

// "dd.MM.yyyy" as the event texts hold it, read by hand: QDate::fromString with a format builds
// a parser for every call, and lists read the course of many contracts.
QDate dayOf(QStringView text) {
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return {};
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (!text[i].isDigit())
                return -1;
            value = value * 10 + text[i].digitValue();
        }
        return value;
    };
    const int day = number(0, 2), month = number(3, 2), year = number(6, 4);
    if (day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day); // invalid for a day that does not exist
}

} // namespace

QString Sending::details() const {
    QStringList parts;
    if (!way.isEmpty())
        parts.append(u"per "_s + way);
    if (endAsked.isValid())
        parts.append(u"zum "_s + day(endAsked));
    return parts.join(u", "_s);
}

Sending Sending::fromDetails(const QString& details) {
    // "per <way>", ", " and "zum <dd.MM.yyyy>", each part optional; read by hand, as every
    // list reads the course of many contracts.
    Sending sending;
    QStringView rest = QStringView(details).trimmed();
    const qsizetype end = rest.lastIndexOf(u"zum "_s);
    if (end >= 0) {
        sending.endAsked = dayOf(rest.sliced(end + 4));
        if (sending.endAsked.isValid())
            rest = rest.first(end).trimmed();
        if (rest.endsWith(u','))
            rest.chop(1);
    }
    if (rest.startsWith(u"per "_s))
        sending.way = rest.sliced(4).trimmed().toString();
    return sending;
}

QString confirmationDetails(QDate end) {
    return end.isValid() ? u"zum "_s + day(end) : QString();
}

QDate confirmedEndOf(const QString& details) {
    const qsizetype at = details.indexOf(u"zum "_s);
    return at < 0 ? QDate()
                  : dayOf(QStringView(details).sliced(at + 4).first(
                        std::min<qsizetype>(10, details.size() - at - 4)));
}

bool State::endDiffers() const {
    return confirmedEnd.isValid() && endAsked.isValid() && confirmedEnd != endAsked;
}

QString State::text() const {
    switch (phase) {
    case Phase::Active:
        return u"aktiv"_s;
    case Phase::Cancelled:
        return (endAsked.isValid() ? u"gekündigt zum "_s + day(endAsked)
                                   : u"gekündigt am "_s + day(sentOn)) +
               u" – Bestätigung fehlt"_s;
    case Phase::Confirmed:
        return end().isValid() ? u"bestätigt zum "_s + day(end()) : u"bestätigt"_s;
    case Phase::Ended:
        return u"beendet am "_s + day(endedOn);
    }
    return {};
}

QString State::statusWord() const {
    switch (phase) {
    case Phase::Active:
        return u"aktiv"_s;
    case Phase::Cancelled:
        return u"gekündigt"_s;
    case Phase::Confirmed:
        return u"bestätigt"_s;
    case Phase::Ended:
        return u"beendet"_s;
    }
    return {};
}

State stateOf(QList<ContractEvent> events, QDate today) {
    const auto earlier = [](const ContractEvent& a, const ContractEvent& b) {
        return a.day != b.day ? a.day < b.day : a.id < b.id;
    };
    // The store gives them in order already: then the list is not copied.
    if (!std::is_sorted(events.cbegin(), events.cend(), earlier))
        std::stable_sort(events.begin(), events.end(), earlier);
    State state;
    for (const ContractEvent& event : std::as_const(events)) {
        if (event.kind == sentKind()) {
            const Sending sending = Sending::fromDetails(event.details);
            state = {};
            state.phase = State::Phase::Cancelled;
            state.sentOn = event.day;
            state.way = sending.way;
            state.endAsked = sending.endAsked;
        } else if (event.kind == confirmedKind()) {
            state.phase = State::Phase::Confirmed;
            state.confirmedOn = event.day;
            state.confirmedEnd = confirmedEndOf(event.details);
        } else if (event.kind == refusedKind()) {
            state = {};
        } else if (event.kind == endedKind()) {
            // Recorded ahead of time, the user's own end counts as a confirmed one.
            state.phase = State::Phase::Confirmed;
            state.confirmedEnd = event.day;
        }
    }
    if (state.phase == State::Phase::Confirmed && state.end().isValid() && state.end() <= today) {
        state.phase = State::Phase::Ended;
        state.endedOn = state.end();
    }
    return state;
}

QDate followUpDay(const State& state, bool energySpecial, QDate lastReceipt) {
    if (state.phase != State::Phase::Cancelled || !state.sentOn.isValid())
        return {};
    QDate day = state.sentOn.addDays(kConfirmationDays +
                                     (energySpecial ? kEnergyConfirmationExtraDays : 0));
    if (lastReceipt.isValid())
        day = std::min(day, lastReceipt.addDays(-ContractLaw::kBufferDays));
    return day;
}

QDate followUpDay(const State& state, const ContractRecord& record,
                  const ContractLaw::Facts& facts) {
    if (state.phase != State::Phase::Cancelled || !state.sentOn.isValid())
        return {};
    const ContractLaw::Assessment then = ContractLaw::assess(record, facts, state.sentOn);
    QDate lastReceipt;
    const ContractLaw::Deadline* own = nullptr;
    for (const ContractLaw::Deadline& deadline : then.deadlines) {
        if (deadline.kind == ContractLaw::Deadline::Kind::AnyTime ||
            !deadline.lastReceipt.isValid())
            continue;
        if (deadline.kind == ContractLaw::Deadline::Kind::Contract)
            own = &deadline;
        if (state.endAsked.isValid() && deadline.earliestEnd == state.endAsked &&
            deadline.lastReceipt >= state.sentOn) {
            lastReceipt = deadline.lastReceipt;
            break;
        }
    }
    if (!lastReceipt.isValid() && own && own->lastReceipt >= state.sentOn)
        lastReceipt = own->lastReceipt;
    const ContractLaw::Form form =
        facts.form.value_or(ContractLaw::suggestedForm(record[ContractField::ContractType])
                                .value_or(ContractLaw::Form::Individual));
    return followUpDay(state, form == ContractLaw::Form::EnergySpecial, lastReceipt);
}

} // namespace ContractLife
