#include "model/ContractEvent.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct KindName {
    EventKind kind;
    QStringView code;
    QStringView text;
};

constexpr std::array<KindName, 10> kKinds{{
    {EventKind::Sent, u"sent", u"Kündigung versendet"},
    {EventKind::Confirmed, u"confirmed", u"Kündigungsbestätigung erhalten"},
    {EventKind::Refused, u"refused", u"Kündigung abgelehnt / zurückgenommen"},
    {EventKind::Ended, u"ended", u"Vertrag beendet"},
    {EventKind::CostChanged, u"cost", u"Jahreskosten geändert"},
    {EventKind::Extended, u"extended", u"Vertrag verlängert"},
    {EventKind::LetterWritten, u"letter", u"Kündigungsschreiben erstellt"},
    {EventKind::PriceLetter, u"price", u"Preisänderung"},
    {EventKind::Withdrawn, u"withdrawn", u"Widerruf versendet"},
    {EventKind::Payment, u"payment", u"Zahlung"},
}};

struct WayName {
    SendingWay way;
    QStringView code;
    QStringView text;
};

constexpr std::array<WayName, 6> kWays{{
    {SendingWay::Letter, u"letter", u"Brief"},
    {SendingWay::Registered, u"registered", u"Einschreiben"},
    {SendingWay::Fax, u"fax", u"Fax"},
    {SendingWay::Email, u"email", u"E-Mail"},
    {SendingWay::Button, u"button", u"Online-Kündigungsbutton"},
    {SendingWay::InPerson, u"in-person", u"Persönlich"},
}};

} // namespace

QString kindCode(EventKind kind) {
    for (const KindName& name : kKinds) {
        if (name.kind == kind)
            return name.code.toString();
    }
    return {};
}

std::optional<EventKind> kindFromCode(QStringView code) {
    for (const KindName& name : kKinds) {
        if (name.code == code)
            return name.kind;
    }
    return std::nullopt;
}

QString kindText(EventKind kind) {
    for (const KindName& name : kKinds) {
        if (name.kind == kind)
            return name.text.toString();
    }
    return {};
}

std::optional<EventKind> kindFromText(QStringView text) {
    for (const KindName& name : kKinds) {
        if (name.text == text)
            return name.kind;
    }
    return std::nullopt;
}

QString wayCode(SendingWay way) {
    for (const WayName& name : kWays) {
        if (name.way == way)
            return name.code.toString();
    }
    return {};
}

std::optional<SendingWay> wayFromCode(QStringView code) {
    for (const WayName& name : kWays) {
        if (name.code == code)
            return name.way;
    }
    return std::nullopt;
}

QString wayText(SendingWay way) {
    for (const WayName& name : kWays) {
        if (name.way == way)
            return name.text.toString();
    }
    return {};
}

std::optional<SendingWay> wayFromText(QStringView text) {
    for (const WayName& name : kWays) {
        if (name.text == text)
            return name.way;
    }
    return std::nullopt;
}

QString ContractEvent::kindName() const {
    return kind == EventKind::Unknown ? unknownKind : kindText(kind);
}

QString factsText(const ContractEvent& event, DateText::Form form) {
    switch (event.kind) {
    case EventKind::Sent: {
        QStringList parts;
        if (event.way != SendingWay::None)
            parts.append(u"per "_s + wayText(event.way) +
                         (event.tracking.isEmpty()
                              ? QString()
                              : u" (Sendungsnummer "_s + event.tracking + u')'));
        if (event.endAsked.isValid())
            parts.append(u"zum "_s + DateText::text(event.endAsked, form));
        return parts.join(u", "_s);
    }
    case EventKind::Withdrawn:
        return event.way != SendingWay::None ? u"per "_s + wayText(event.way) : QString();
    case EventKind::Confirmed:
        return event.confirmedEnd.isValid() ? u"zum "_s + DateText::text(event.confirmedEnd, form)
                                            : QString();
    case EventKind::PriceLetter: {
        QStringList parts;
        if (event.written.isValid())
            parts.append(u"Schreiben vom "_s + DateText::text(event.written, form));
        if (event.applies.isValid())
            parts.append(u"gilt ab "_s + DateText::text(event.applies, form));
        if (event.newYearlyCents)
            parts.append(u"neuer Jahrespreis: "_s + formatAmount(*event.newYearlyCents) + u" €"_s);
        return parts.join(u", "_s);
    }
    case EventKind::CostChanged:
        return u"„%1“ → „%2“"_s.arg(event.previousCost, event.newCost);
    case EventKind::Extended:
        if (!event.previousEnd.isValid() && !event.newEnd.isValid())
            return {};
        return u"Vertragsende %1 → %2"_s.arg(DateText::text(event.previousEnd, form),
                                             DateText::text(event.newEnd, form));
    case EventKind::Payment:
        if (!event.payment)
            return {};
        return u"%1 %2 € %3 %4"_s
            .arg(event.payment->credit ? u"zurück:"_s : u"abgebucht:"_s,
                 formatAmount(event.payment->cents), event.payment->credit ? u"von"_s : u"an"_s,
                 event.payment->payee)
            .trimmed();
    case EventKind::Refused:
    case EventKind::Ended:
    case EventKind::LetterWritten:
    case EventKind::Unknown:
        break;
    }
    return {};
}

QString detailsText(const ContractEvent& event, DateText::Form form) {
    const QString facts = factsText(event, form);
    if (event.note.isEmpty())
        return facts;
    return facts.isEmpty() ? event.note : facts + u" – "_s + event.note;
}

namespace ContractLife {

const QList<EventKind>& stateKinds() {
    static const QList<EventKind> kinds{EventKind::Sent, EventKind::Confirmed, EventKind::Refused,
                                        EventKind::Ended, EventKind::Withdrawn};
    return kinds;
}

const QList<EventKind>& courseKinds() {
    static const QList<EventKind> kinds = stateKinds() + QList<EventKind>{EventKind::CostChanged};
    return kinds;
}

const QList<SendingWay>& sendingWays() {
    static const QList<SendingWay> ways{SendingWay::Letter, SendingWay::Registered,
                                        SendingWay::Fax,    SendingWay::Email,
                                        SendingWay::Button, SendingWay::InPerson};
    return ways;
}

} // namespace ContractLife
