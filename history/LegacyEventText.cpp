#include "history/LegacyEventText.h"

using namespace Qt::StringLiterals;

namespace LegacyEventText {

namespace {

// Cuts `label` off the front of `rest`; false when it does not start so.
bool take(QStringView& rest, QStringView label) {
    if (!rest.startsWith(label))
        return false;
    rest = rest.sliced(label.size());
    return true;
}

// The text up to `separator` (or the end) is cut off the front of `rest`.
QStringView takeUntil(QStringView& rest, QStringView separator) {
    const qsizetype at = rest.indexOf(separator);
    const QStringView part = at < 0 ? rest : rest.first(at);
    rest = at < 0 ? QStringView() : rest.sliced(at);
    return part;
}

} // namespace

Reader::Reader(QDate today, const QLocale& locale) : m_locale(today, locale) {}

QDate Reader::dayOf(QStringView text) const {
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    if (const QDate day = m_locale(text); day.isValid())
        return day;
    if (const QDate day = DateText::parseFixed(text); day.isValid())
        return day;
    return DateText::parseStored(text);
}

ContractEvent Reader::operator()(qint64 id, QStringView day, const QString& kind,
                                 const QString& details, const QString& document) const {
    ContractEvent event;
    event.id = id;
    event.day = DateText::parseStored(day);
    event.document = document;
    const std::optional<EventKind> known = kindFromText(kind);
    if (!known) {
        event.unknownKind = kind;
        event.note = details;
        return event;
    }
    event.kind = *known;
    if (event.kind == EventKind::LetterWritten) {
        event.note = details;
        return event;
    }
    // The facts on the first line, a note below them.
    QStringView facts = details;
    if (const qsizetype lineBreak = details.indexOf(u'\n'); lineBreak >= 0) {
        facts = QStringView(details).first(lineBreak);
        event.note = details.sliced(lineBreak + 1);
    }
    QStringView rest = facts.trimmed();
    bool whole = true; // every part of the facts was read
    const auto readDay = [&](QStringView text, QDate& into) {
        into = dayOf(text);
        whole = whole && into.isValid();
    };
    switch (event.kind) {
    case EventKind::Sent:
        // "per <way>", ", " and "zum <day>", each part optional.
        if (take(rest, u"per ")) {
            const QStringView way = takeUntil(rest, u", zum ").trimmed();
            if (const auto found = wayFromText(way))
                event.way = *found;
            else
                whole = false;
            take(rest, u",");
            rest = rest.trimmed();
        }
        if (take(rest, u"zum "))
            readDay(rest, event.endAsked);
        else
            whole = whole && rest.isEmpty();
        break;
    case EventKind::Confirmed:
        if (take(rest, u"zum "))
            readDay(rest, event.confirmedEnd);
        else
            whole = rest.isEmpty();
        break;
    case EventKind::PriceLetter: {
        // "Schreiben vom <day>, gilt ab <day>, neuer Jahrespreis: <amount>"; the letter's date
        // may be missing (older versions wrote "Schreiben vom , gilt ab …").
        if (take(rest, u"Schreiben vom")) {
            const QStringView written = takeUntil(rest, u", ").trimmed();
            if (!written.isEmpty())
                readDay(written, event.written);
            take(rest, u", ");
        }
        if (take(rest, u"gilt ab ")) {
            readDay(takeUntil(rest, u", "), event.applies);
            take(rest, u", ");
        } else {
            whole = false;
        }
        if (take(rest, u"neuer Jahrespreis:")) {
            const QStringView cost = rest.trimmed();
            rest = {};
            if (const auto cents = readYearlyCost(cost))
                event.newYearlyCents = Cents(*cents);
            else
                whole = whole && cost.isEmpty();
        }
        whole = whole && rest.trimmed().isEmpty();
        break;
    }
    case EventKind::CostChanged: {
        // "„<old>“ → „<new>“", the texts as typed (they may hold the marks themselves).
        static const QString middle = u"“ → „"_s;
        const qsizetype split = rest.lastIndexOf(middle);
        if (rest.startsWith(u'„') && rest.endsWith(u'“') && split >= 1) {
            event.previousCost = rest.sliced(1, split - 1).toString();
            event.newCost =
                rest.sliced(split + middle.size(), rest.size() - split - middle.size() - 1)
                    .toString();
        } else {
            whole = false;
        }
        break;
    }
    case EventKind::Extended:
        // "Vertragsende <day> → <day>".
        if (take(rest, u"Vertragsende ")) {
            const qsizetype arrow = rest.indexOf(u" → ");
            if (arrow >= 0) {
                readDay(rest.first(arrow), event.previousEnd);
                readDay(rest.sliced(arrow + 3), event.newEnd);
            } else {
                whole = false;
            }
        } else {
            whole = rest.isEmpty();
        }
        break;
    case EventKind::Refused:
    case EventKind::Ended:
    case EventKind::LetterWritten:
    case EventKind::Withdrawn:
    case EventKind::Payment:
    case EventKind::Unknown:
        whole = rest.isEmpty();
        break;
    }
    if (!whole)
        event.note = details; // kept as it was found, note and all
    return event;
}

Row write(const ContractEvent& event) {
    Row row{event.kindName(), QString()};
    if (event.kind == EventKind::Unknown || event.kind == EventKind::LetterWritten) {
        row.details = event.note;
        return row;
    }
    row.details = factsText(event, DateText::Form::Fixed);
    if (!event.note.isEmpty())
        row.details += u'\n' + event.note;
    return row;
}

} // namespace LegacyEventText
