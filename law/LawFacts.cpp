#include "law/LawFacts.h"

#include "law/LegalPeriods.h"

using namespace Qt::StringLiterals;

namespace ContractLaw {

namespace {

const QString kDayFormat = u"dd.MM.yyyy"_s;

QString dayText(QDate day) {
    return day.toString(kDayFormat);
}

// The date written after `label` (a fixed text of ours); invalid when there is none.
QDate dayAfter(const QString& details, QStringView label) {
    const qsizetype at = details.indexOf(label);
    if (at < 0)
        return {};
    const QStringView rest = QStringView(details).sliced(at + label.size()).trimmed();
    return rest.size() < kDayFormat.size()
               ? QDate()
               : QDate::fromString(rest.first(kDayFormat.size()), kDayFormat);
}

} // namespace

QString formAttribute() {
    return u"Vertragsform"_s;
}
QString concludedAttribute() {
    return u"Vertragsschluss"_s;
}
QString termStartAttribute() {
    return u"Beginn der Mindestlaufzeit"_s;
}
QString termMonthsAttribute() {
    return u"Mindestlaufzeit (Monate)"_s;
}
QString termEndAttribute() {
    return u"Ende der Mindestlaufzeit"_s;
}
QString priceLetterKind() {
    return u"Preisänderung"_s;
}

QDate storedDate(const QString& text) {
    return QDate::fromString(text.trimmed(), Qt::ISODate);
}

QString PriceLetter::details() const {
    QString text = u"Schreiben vom %1, gilt ab %2"_s.arg(dayText(written), dayText(applies));
    if (!newYearlyCost.trimmed().isEmpty())
        text += u", neuer Jahrespreis: "_s + newYearlyCost.trimmed();
    return text;
}

std::optional<PriceLetter> PriceLetter::fromEvent(QDate received, const QString& details) {
    PriceLetter letter;
    letter.received = received;
    letter.written = dayAfter(details, u"Schreiben vom ");
    letter.applies = dayAfter(details, u"gilt ab ");
    if (!received.isValid() || !letter.applies.isValid())
        return std::nullopt;
    const QString costLabel = u"neuer Jahrespreis: "_s;
    if (const qsizetype at = details.indexOf(costLabel); at >= 0)
        letter.newYearlyCost = details.mid(at + costLabel.size()).trimmed();
    return letter;
}

void Facts::setAttribute(const QString& name, const QString& value) {
    if (name == formAttribute()) {
        form = formFromText(value);
        formConfirmed = form.has_value();
    } else if (name == concludedAttribute()) {
        concluded = storedDate(value);
    } else if (name == termStartAttribute()) {
        termStart = storedDate(value);
    } else if (name == termMonthsAttribute()) {
        bool ok = false;
        const int months = value.trimmed().toInt(&ok);
        termMonths = ok && months > 0 && months <= 1200 ? months : 0;
    } else if (name == termEndAttribute()) {
        termEndTyped = storedDate(value);
    }
}

Facts Facts::fromAttributes(const QHash<QString, QString>& attributes,
                            const QString& contractType) {
    Facts facts;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        facts.setAttribute(it.key(), it.value());
    if (!facts.form) {
        facts.form = suggestedForm(contractType);
        facts.formConfirmed = false;
    }
    return facts;
}

QHash<QString, QString> Facts::attributes() const {
    QHash<QString, QString> values;
    const auto putDate = [&values](const QString& name, QDate day) {
        if (day.isValid())
            values.insert(name, day.toString(Qt::ISODate));
    };
    if (form && formConfirmed)
        values.insert(formAttribute(), formText(*form));
    putDate(concludedAttribute(), concluded);
    putDate(termStartAttribute(), termStart);
    if (termMonths > 0)
        values.insert(termMonthsAttribute(), QString::number(termMonths));
    putDate(termEndAttribute(), termEndTyped);
    return values;
}

QDate Facts::initialTermEnd() const {
    if (termEndTyped.isValid())
        return termEndTyped;
    return LegalPeriods::termEnd(initialTermStart(), termMonths);
}

} // namespace ContractLaw
