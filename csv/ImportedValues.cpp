#include "csv/ImportedValues.h"

#include "common/TextHelpers.h"
#include "model/CostReading.h"
#include "model/DeadlineRules.h"
#include "model/FieldCaptions.h"
#include "model/NoticePeriod.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// "Vertragsbeginn" for "Vertragsbeginn*": the main window's caption without its mark.
QString caption(ContractField field) {
    QString text = fieldCaption(field);
    if (text.endsWith(u'*'))
        text.chop(1);
    return text;
}

// "3 Monate", "1 Monat zum Monatsende", "6 Wochen", "3 Monate zum Quartalsende", "90 Tage".
struct NoticeText {
    std::optional<NoticePeriod> period;
    std::optional<int> days;
};
// A count as digits or as a German word up to twelve; none for anything else.
std::optional<int> countOf(const QString& text) {
    bool digits = false;
    const int value = text.toInt(&digits);
    if (digits)
        return value;
    static const QHash<QString, int> words{
        {u"ein"_s, 1},  {u"eine"_s, 1}, {u"einen"_s, 1}, {u"einem"_s, 1}, {u"zwei"_s, 2},
        {u"drei"_s, 3}, {u"vier"_s, 4}, {u"fünf"_s, 5},  {u"sechs"_s, 6}, {u"sieben"_s, 7},
        {u"acht"_s, 8}, {u"neun"_s, 9}, {u"zehn"_s, 10}, {u"elf"_s, 11},  {u"zwölf"_s, 12}};
    const auto word = words.constFind(text.toLower());
    return word == words.cend() ? std::nullopt : std::optional<int>(*word);
}

NoticeText readNotice(QStringView text) {
    // Any count of months or weeks, to the end of the contract, of a month or of a quarter, as
    // contract lists word it: "2 Monate zum Monatsende", "drei Monate, jeweils zum Ende eines
    // Kalendermonats.".
    static const QRegularExpression pattern(
        u"^(\\d{1,3}|[a-zäöüß]+)\\s*(monat|monate|monaten|woche|wochen|tag|tage|tagen)"
        "(?:,?\\s+(?:jeweils\\s+)?zum\\s+(monatsende|quartalsende|"
        "ende\\s+(?:des|eines)\\s+(?:kalender)?(?:monats|quartals)))?\\.?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const std::optional<int> counted = countOf(match.captured(1));
    if (!counted)
        return {};
    const int count = *counted;
    const QString unit = match.captured(2).toLower();
    const QString anchor = match.captured(3).toLower();
    if (unit.startsWith(u"tag"_s))
        return anchor.isEmpty() ? NoticeText{std::nullopt, count} : NoticeText{};
    NoticePeriod period;
    period.count = count;
    period.unit =
        unit.startsWith(u"monat"_s) ? NoticePeriod::Unit::Months : NoticePeriod::Unit::Weeks;
    period.anchor = anchor.isEmpty()                ? NoticePeriod::Anchor::None
                    : anchor.contains(u"quartal"_s) ? NoticePeriod::Anchor::QuarterEnd
                                                    : NoticePeriod::Anchor::MonthEnd;
    return {period, std::nullopt};
}

} // namespace

ImportedValues::ImportedValues(QDate today) : m_today(today), m_readDate(today) {}

void ImportedValues::set(Views& values, ContractField field, QString text) {
    m_converted[int(field)] = std::move(text);
    values[int(field)] = m_converted[int(field)];
}

bool ImportedValues::convertDate(Views& values, ContractField field, Outcome& outcome) {
    const QStringView text = TrimmedView(values[int(field)]);
    if (text.isEmpty())
        return true;
    // Most dates stand as the program writes them: read at once, and kept as they are.
    if (m_readDate.exact(text).isValid())
        return true;
    QDate date = DateText::parseStored(text); // as spreadsheets write dates
    if (!date.isValid())
        date = m_readDate(text);
    if (!date.isValid()) {
        outcome.problems.append(u"%1 „%2“ ist kein Datum"_s.arg(caption(field), text));
        outcome.unread.append(text.toString());
        m_unreadable[int(field)] = true;
        return false;
    }
    if (QString shown = DateText::format(date); shown != text) {
        outcome.changes.append(u"%1: %2 → %3"_s.arg(caption(field), text, shown));
        set(values, field, std::move(shown));
    }
    return true;
}

void ImportedValues::convertNotice(Views& values, Outcome& outcome) {
    const QStringView text = TrimmedView(values[int(ContractField::NoticeDays)]);
    if (text.isEmpty())
        return;
    if (DeadlineRules::parseDays(text.toString()))
        return; // days already

    const NoticeText notice = readNotice(text.toString().simplified());
    const auto fail = [&](const QString& why) {
        outcome.problems.append(why);
        outcome.unread.append(text.toString());
        m_unreadable[int(ContractField::NoticeDays)] = true;
    };
    std::optional<int> days = notice.days;
    if (notice.period) {
        const QDate end = m_readDate(TrimmedView(values[int(ContractField::EndDate)]));
        if (!end.isValid())
            return fail(u"Kündigungsfrist „%1“ braucht ein lesbares Vertragsende"_s.arg(text));
        days = notice.period->noticeDays(end);
    }
    if (!days)
        return fail(
            u"Kündigungsfrist „%1“ ist keine Frist in Tagen, Wochen oder Monaten"_s.arg(text));
    const QString shown = QString::number(*days);
    // "30 Tage" stays thirty days: stored as the number, but no change to show.
    if (!notice.days)
        outcome.changes.append(u"Kündigungsfrist: %1 → %2 Tage"_s.arg(text, shown));
    set(values, ContractField::NoticeDays, shown);
}

void ImportedValues::convertMonthly(Views& values, QStringView monthly, QStringView name,
                                    Outcome& outcome) {
    const QStringView text = TrimmedView(monthly);
    if (text.isEmpty() || !TrimmedView(values[int(ContractField::YearlyCost)]).isEmpty())
        return;
    const QString column =
        TrimmedView(name).isEmpty() ? u"Monatsbeitrag"_s : SingleLineCell(TrimText(name));
    const std::optional<qint64> cents = readYearlyCost(text);
    if (!cents) {
        outcome.problems.append(u"%1 „%2“ ist kein Betrag"_s.arg(column, text));
        outcome.unread.append(text.toString());
        return;
    }
    QString yearly = formatAmount(Cents(*cents) * 12);
    outcome.changes.append(u"Kosten/Jahr: %1 %2 × 12 = %3"_s.arg(column, text, yearly));
    set(values, ContractField::YearlyCost, std::move(yearly));
}

ImportedValues::Outcome ImportedValues::convert(Views& values, QStringView monthly,
                                                QStringView monthlyName) {
    Outcome outcome;
    m_unreadable.fill(false);
    for (ContractField date :
         {ContractField::StartDate, ContractField::EndDate, ContractField::CancelDate})
        convertDate(values, date, outcome);
    convertNotice(values, outcome);
    convertMonthly(values, monthly, monthlyName, outcome);
    return outcome;
}

void ImportedValues::emptyUnreadable(Views& values, const Outcome& outcome) {
    for (int f = 0; f < ContractRecord::FieldCount; ++f) {
        if (m_unreadable[f])
            values[f] = QStringView();
    }
    QString extra = TrimmedView(values[int(ContractField::ExtraInfo)]).toString();
    for (const QString& text : outcome.unread)
        extra += (extra.isEmpty() ? QString() : u" | "_s) + text;
    set(values, ContractField::ExtraInfo, std::move(extra));
}
