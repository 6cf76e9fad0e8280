#include "letters/CancellationLetter.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace CancellationLetter {

namespace {

QString field(const ContractRecord& record, ContractField which) {
    return TrimText(record[which]);
}

// Countries a German letter leaves out of the address.
bool isHomeCountry(const QString& country) {
    const QString lowered = LowerAZ(country);
    return lowered == u"deutschland"_s || lowered == u"germany"_s || lowered == u"d"_s ||
           lowered == u"de"_s;
}

// "meinen Vertrag (Strom) mit der Vertragsnummer 4711"
QString contractWords(const ContractRecord& record) {
    QString words = u"meinen Vertrag"_s;
    if (const QString type = field(record, ContractField::ContractType); !type.isEmpty())
        words += u" ("_s + type + u')';
    if (const QString number = field(record, ContractField::ContractNo); !number.isEmpty())
        words += u" mit der Vertragsnummer "_s + number;
    return words;
}

// Days from the cancellation date to the end: the notice plus the week of post, else what the
// stored cancellation date says, else only the week.
int daysBeforeEnd(const ContractRecord& record, QDate end, QDate today) {
    if (const std::optional<int> notice =
            DeadlineRules::parseDays(field(record, ContractField::NoticeDays));
        notice && *notice >= 0)
        return *notice + DeadlineRules::kSafetyDays;
    if (const QDate stored = DateText::parse(field(record, ContractField::CancelDate), today);
        stored.isValid() && stored <= end)
        return int(stored.daysTo(end));
    return DeadlineRules::kSafetyDays;
}

// The end one term after `end`: whole months when start and end span them, else the days.
QDate nextEnd(QDate start, QDate end) {
    constexpr int kDefaultMonths = 12;
    if (!start.isValid() || start >= end)
        return end.addMonths(kDefaultMonths);
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month();
    for (const int m : {months, months + 1}) {
        const QDate after = start.addMonths(m);
        if (m > 0 && (after == end || after == end.addDays(1)))
            return end.addMonths(m);
    }
    return end.addDays(start.daysTo(end) + 1);
}

} // namespace

EndDate endDate(const ContractRecord& record, QDate today) {
    const QString text = field(record, ContractField::EndDate);
    if (text.isEmpty())
        return {.state = EndDate::State::Missing};
    const QDate date = DateText::parse(text, today);
    if (!date.isValid())
        return {.state = EndDate::State::Unreadable};
    const int gap = daysBeforeEnd(record, date, today);
    if (date.addDays(-gap) >= today)
        return {.state = EndDate::State::Usable, .date = date};
    const QDate start = DateText::parse(field(record, ContractField::StartDate), today);
    QDate next = date;
    // Bounded: a term of a single day from an end decades ago still ends the loop.
    for (int step = 0; step < 100000 && next.addDays(-gap) < today; ++step)
        next = nextEnd(start, next);
    return {.state = EndDate::State::Usable,
            .date = next,
            .passedEnd = date,
            .passedDeadline = date.addDays(-gap)};
}

Kind preselectedKind(const ContractLaw::Assessment& law) {
    return law.earliest && law.earliest->kind == ContractLaw::Deadline::Kind::PriceChange
               ? Kind::PriceChange
               : Kind::Ordinary;
}

EndDate earliestEnd(const EndDate& byContract, const ContractLaw::Assessment& law) {
    const std::optional<ContractLaw::Deadline> earlier =
        law.earlierThanContractWithoutPriceLetter();
    if (!earlier || !earlier->earliestEnd.isValid())
        return byContract;
    if (byContract.state == EndDate::State::Usable && byContract.date <= earlier->earliestEnd)
        return byContract;
    EndDate end{EndDate::State::Usable, earlier->earliestEnd, {}, {}, earlier->ruleText()};
    if (earlier->kind == ContractLaw::Deadline::Kind::Trial)
        std::swap(end.byLaw, end.byTrial);
    return end;
}

std::optional<ContractLaw::Deadline> priceChangeRight(const ContractLaw::Assessment& law) {
    for (const ContractLaw::Deadline& deadline : law.deadlines) {
        if (deadline.kind == ContractLaw::Deadline::Kind::PriceChange)
            return deadline;
    }
    return std::nullopt;
}

QString endDateNote(const EndDate& end, const QString& storedText) {
    switch (end.state) {
    case EndDate::State::Usable:
        if (!end.byTrial.isEmpty())
            return u"Die kostenlose Probezeit endet am %1: das Schreiben kündigt zu diesem Tag "
                   "(%2)."_s.arg(DateText::format(end.date), end.byTrial);
        if (!end.byLaw.isEmpty())
            return u"Laut Gesetz endet der Vertrag bei Kündigung heute frühestens am %1 (%2): "
                   "das Schreiben nennt diesen Tag."_s.arg(DateText::format(end.date), end.byLaw);
        if (!end.passedEnd.isValid())
            return {};
        return u"Die Kündigungsfrist zum Vertragsende %1 ist am %2 abgelaufen: das Schreiben "
               "nennt das nächstmögliche Ende, den %3 (das Vertragsende um die Laufzeit "
               "verlängert)."_s.arg(DateText::format(end.passedEnd),
                                    DateText::format(end.passedDeadline),
                                    DateText::format(end.date));
    case EndDate::State::Missing:
        return u"Im Vertrag ist kein Vertragsende eingetragen: das Schreiben nennt kein Datum "
               "für das Vertragsende."_s;
    case EndDate::State::Unreadable:
        return u"Das Vertragsende „%1“ ist kein lesbares Datum: das Schreiben nennt kein Datum "
               "für das Vertragsende."_s.arg(TrimText(storedText));
    }
    return {};
}

Recipient recipient(const ContractRecord& record) {
    Recipient result;
    const auto add = [&result](const QString& line, const QString& missingName) {
        if (line.isEmpty())
            result.missing.append(missingName);
        else
            result.lines.append(line);
    };
    add(field(record, ContractField::Company), u"Unternehmen"_s);
    add(field(record, ContractField::Street), u"Straße"_s);
    const QString postCode = field(record, ContractField::PostCode);
    const QString city = field(record, ContractField::City);
    if (postCode.isEmpty())
        result.missing.append(u"PLZ"_s);
    if (city.isEmpty())
        result.missing.append(u"Ort"_s);
    if (const QString place = TrimText(postCode + u' ' + city); !place.isEmpty())
        result.lines.append(place);
    if (const QString country = field(record, ContractField::Country);
        !country.isEmpty() && !isHomeCountry(country))
        result.lines.append(country.toUpper());
    return result;
}

namespace {

// The address lines as typed, without blank ones; how many there are besides the postcode's,
// and what that line holds.
struct AddressLines {
    qsizetype others = 0;
    bool postCode = false;
    bool town = false;
};
AddressLines addressLines(const QStringList& lines) {
    static const QRegularExpression place(u"^\\d{4,5}(\\s+\\S.*)?$"_s);
    AddressLines result;
    for (const QString& line : lines) {
        const QString trimmed = TrimText(line);
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch match = place.match(trimmed);
        if (match.hasMatch() && !result.postCode) {
            result.postCode = true;
            result.town = match.hasCaptured(1);
        } else {
            ++result.others;
        }
    }
    return result;
}

} // namespace

QStringList stillMissing(const QStringList& missing, const QStringList& original,
                         const QStringList& lines) {
    const AddressLines before = addressLines(original);
    const AddressLines now = addressLines(lines);
    qsizetype added = now.others - before.others;
    QStringList result;
    for (const QString& name : missing) {
        bool given = false;
        if (name == u"PLZ"_s)
            given = now.postCode;
        else if (name == u"Ort"_s)
            given = now.town || (!missing.contains(u"PLZ"_s) && added > 0 && !now.postCode);
        else if (added > 0) { // the company, then the street
            given = true;
            --added;
        }
        if (!given)
            result.append(name);
    }
    return result;
}

QString subject(const ContractRecord& record, Kind kind) {
    const QString number = field(record, ContractField::ContractNo);
    const QString what = number.isEmpty() ? u"meines Vertrags"_s : u"des Vertrags Nr. "_s + number;
    switch (kind) {
    case Kind::Ordinary:
        return u"Kündigung "_s + what;
    case Kind::Extraordinary:
        return u"Außerordentliche Kündigung "_s + what;
    case Kind::PriceChange:
        return u"Sonderkündigung wegen Preisänderung "_s + what;
    case Kind::Withdrawal:
        return u"Widerruf "_s + what;
    }
    return {};
}

QString body(const ContractRecord& record, Kind kind, const QString& reason, const EndDate& end,
             const SenderData& sender, QDate priceLetter) {
    QString text = u"Sehr geehrte Damen und Herren,\n\n"_s;
    if (kind == Kind::Withdrawal) {
        text += u"hiermit widerrufe ich "_s + contractWords(record) +
                u".\n\n"
                "Bitte bestätigen Sie mir den Eingang dieses Widerrufs und erstatten Sie mir alle "
                "geleisteten Zahlungen unverzüglich, spätestens binnen 14 Tagen nach seinem Eingang "
                "(§357 Abs. 1 BGB).\n\n"
                "Ein erteiltes Lastschriftmandat widerrufe ich; bitte buchen Sie keine Beträge mehr "
                "von meinem Konto ab.\n\n"
                "Mit freundlichen Grüßen\n\n\n"_s;
        return text + TrimText(sender.name);
    }
    // "fristgerecht zum 31. März 2027, hilfsweise zum nächstmöglichen Zeitpunkt"
    const bool dated = end.state == EndDate::State::Usable;
    const QString inTime = dated ? u"fristgerecht zum "_s + longDate(end.date) +
                                       u", hilfsweise zum nächstmöglichen Zeitpunkt"_s
                                 : u"fristgerecht zum nächstmöglichen Zeitpunkt"_s;
    if (kind == Kind::Ordinary) {
        text += u"hiermit kündige ich "_s + contractWords(record) + u' ' + inTime + u".\n\n"_s;
    } else if (kind == Kind::PriceChange) {
        text += u"hiermit kündige ich "_s + contractWords(record) + u" wegen der "_s +
                (priceLetter.isValid()
                     ? u"mit Ihrem Schreiben vom "_s + longDate(priceLetter) + u" angekündigten "_s
                     : u"angekündigten "_s) +
                u"Preisänderung "_s +
                (dated ? u"zum "_s + longDate(end.date) +
                             u", hilfsweise zum nächstmöglichen Zeitpunkt"_s
                       : u"zum nächstmöglichen Zeitpunkt"_s) +
                u".\n\n"_s;
    } else {
        text += u"hiermit kündige ich "_s + contractWords(record) +
                u" außerordentlich zum nächstmöglichen Zeitpunkt."_s;
        if (const QString why = TrimText(reason); !why.isEmpty())
            text += u" Grund: "_s + why + (why.endsWith(u'.') ? u""_s : u"."_s);
        if (dated)
            text += u" Hilfsweise kündige ich ordentlich "_s + inTime + u'.';
        text += u"\n\n"_s;
    }
    text += u"Bitte bestätigen Sie mir den Eingang dieser Kündigung schriftlich und nennen Sie mir "
            "dabei das Datum, zu dem der Vertrag endet.\n\n"
            "Ein erteiltes Lastschriftmandat widerrufe ich zum Vertragsende; bitte buchen Sie "
            "danach keine Beträge mehr von meinem Konto ab.\n\n"
            "Mit freundlichen Grüßen\n\n\n"_s;
    text += TrimText(sender.name);
    return text;
}

QString longDate(QDate date) {
    static const char16_t* const months[] = {u"Januar",    u"Februar", u"März",     u"April",
                                             u"Mai",       u"Juni",    u"Juli",     u"August",
                                             u"September", u"Oktober", u"November", u"Dezember"};
    if (!date.isValid())
        return {};
    return u"%1. %2 %3"_s.arg(date.day())
        .arg(QString::fromUtf16(months[date.month() - 1]))
        .arg(date.year());
}

QString fileName(const QString& documentKey, QDate day, int number) {
    // The name reaches the provider as the attachment's name: lower case, German letters written
    // out (ä → ae, ß → ss), other accents dropped (é → e), whatever is left outside a–z, 0–9 and
    // '-' as '_', one '_' for a run of them.
    QString lower = documentKey.toLower();
    lower.replace(u'ä', u"ae"_s)
        .replace(u'ö', u"oe"_s)
        .replace(u'ü', u"ue"_s)
        .replace(u'ß', u"ss"_s);
    QString key;
    key.reserve(lower.size());
    for (const QChar c : lower.normalized(QString::NormalizationForm_D)) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (kept)
            key += c;
        else if (!key.endsWith(u'_'))
            key += u'_';
    }
    // A contract without company and number still gets a name that starts with a letter.
    if (key.isEmpty() || key == u"_"_s)
        key = u"vertrag"_s;
    QString name = key + u"-kuendigung-"_s + day.toString(u"yyyyMMdd"_s);
    if (number > 1)
        name += u'-' + QString::number(number);
    return name + u".pdf"_s;
}

QString freeFilePath(const QString& dataDir, const QString& documentKey, QDate day) {
    for (int number = 1;; ++number) {
        const QString path = dataDir + fileName(documentKey, day, number);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

} // namespace CancellationLetter
