#include "lifecycle/CancellationCourse.h"

#include "common/DateText.h"
#include "law/CancellationRules.h"
#include "lifecycle/SendingWayRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ContractLife {

bool State::endDiffers() const {
    return confirmedEnd.isValid() && endAsked.isValid() && confirmedEnd != endAsked;
}

QString State::text(DateText::Form form) const {
    const auto day = [form](QDate date) { return DateText::text(date, form); };
    switch (phase) {
    case Phase::Active:
        return u"aktiv"_s;
    case Phase::Cancelled:
        if (withdrawn)
            return u"widerrufen am "_s + day(sentOn) + u" – Bestätigung fehlt"_s;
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
        return withdrawn ? u"widerrufen"_s : u"gekündigt"_s;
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
        switch (event.kind) {
        case EventKind::Sent:
            state = {};
            state.phase = State::Phase::Cancelled;
            state.sentOn = event.day;
            state.way = event.way;
            state.endAsked = event.endAsked;
            break;
        case EventKind::Confirmed:
            // The later of a confirmation and the user's own end decides.
            state.phase = State::Phase::Confirmed;
            state.confirmedOn = event.day;
            state.confirmedEnd = event.confirmedEnd;
            state.endedByUser = {};
            break;
        case EventKind::Withdrawn:
            state = {};
            state.phase = State::Phase::Cancelled;
            state.withdrawn = true;
            state.sentOn = event.day;
            state.way = event.way;
            break;
        case EventKind::Refused:
            state = {};
            break;
        case EventKind::Ended:
            // Recorded ahead of time, the user's own end counts as a confirmed one.
            state.phase = State::Phase::Confirmed;
            state.endedByUser = event.day;
            break;
        default:
            break;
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
    // After a withdrawal the trader has 14 days to refund; no deadline is left to miss.
    if (state.withdrawn)
        return state.sentOn.addDays(kRefundDays);
    QDate day = state.sentOn.addDays(confirmationWait(state.way, energySpecial));
    // The button's cancellation has reached the provider already: no deadline can pass.
    if (lastReceipt.isValid() && !receivedWhenSent(state.way))
        day = std::min(day, lastReceipt.addDays(-ContractLaw::kBufferDays));
    return day;
}

QDate followUpDay(const State& state, const ContractRecord& record,
                  const ContractLaw::Facts& facts) {
    if (state.phase != State::Phase::Cancelled || !state.sentOn.isValid())
        return {};
    if (state.withdrawn)
        return followUpDay(state, false, QDate());
    // The rules as of the day of sending, with receipt when that way reaches the provider.
    const ContractLaw::Assessment then =
        ContractLaw::assess(record, facts, assessmentDay(state.way, state.sentOn));
    QDate lastReceipt;
    const ContractLaw::Deadline* own = nullptr;
    bool anyTime = false;
    for (const ContractLaw::Deadline& deadline : then.deadlines) {
        anyTime = anyTime || deadline.kind == ContractLaw::Deadline::Kind::AnyTime;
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
    // A cancellation meant for no dated deadline is one under the any-time right where there is
    // one: it has no deadline to miss.
    if (!lastReceipt.isValid() && !anyTime && own && own->lastReceipt >= state.sentOn)
        lastReceipt = own->lastReceipt;
    const ContractLaw::Form form =
        facts.form.value_or(ContractLaw::suggestedForm(record[ContractField::ContractType])
                                .value_or(ContractLaw::Form::Individual));
    return followUpDay(state, form == ContractLaw::Form::EnergySpecial, lastReceipt);
}

} // namespace ContractLife
