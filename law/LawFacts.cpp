#include "law/LawFacts.h"

#include "law/LegalPeriods.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ContractLaw {

namespace {

const QString kDayFormat = u"dd.MM.yyyy"_s;

QString dayText(QDate day) {
    return day.toString(kDayFormat);
}

QDate dayAfter(const QString& details, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     uR"(\s+(\d{2}\.\d{2}\.\d{4}))"_s);
    const QRegularExpressionMatch match = pattern.match(details);
    return match.hasMatch() ? QDate::fromString(match.captured(1), kDayFormat) : QDate();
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
    letter.written = dayAfter(details, u"Schreiben vom"_s);
    letter.applies = dayAfter(details, u"gilt ab"_s);
    if (!received.isValid() || !letter.applies.isValid())
        return std::nullopt;
    const QString costLabel = u"neuer Jahrespreis: "_s;
    if (const qsizetype at = details.indexOf(costLabel); at >= 0)
        letter.newYearlyCost = details.mid(at + costLabel.size()).trimmed();
    return letter;
}

Facts Facts::fromAttributes(const QHash<QString, QString>& attributes,
                            const QString& contractType) {
    Facts facts;
    facts.form = formFromText(attributes.value(formAttribute()));
    facts.formConfirmed = facts.form.has_value();
    if (!facts.form)
        facts.form = suggestedForm(contractType);
    facts.concluded = storedDate(attributes.value(concludedAttribute()));
    facts.termStart = storedDate(attributes.value(termStartAttribute()));
    bool ok = false;
    const int months = attributes.value(termMonthsAttribute()).trimmed().toInt(&ok);
    facts.termMonths = ok && months > 0 && months <= 1200 ? months : 0;
    facts.termEndTyped = storedDate(attributes.value(termEndAttribute()));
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
