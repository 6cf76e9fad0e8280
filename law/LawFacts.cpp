#include "law/LawFacts.h"

#include "common/DateText.h"
#include "law/LegalPeriods.h"

using namespace Qt::StringLiterals;

namespace ContractLaw {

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

const QStringList& attributeNames() {
    static const QStringList names{
        formAttribute(),    concludedAttribute(), termStartAttribute(),   termMonthsAttribute(),
        termEndAttribute(), trialEndAttribute(),  trialNoticeAttribute(), trialCostAttribute(),
        conclusionAttribute(), goodsReceivedAttribute(), policyReceivedAttribute()};
    return names;
}

QDate storedDate(const QString& text) {
    return DateText::parseStored(text.trimmed());
}

QString PriceLetter::newYearlyCostText() const {
    return newYearlyCents ? formatAmount(*newYearlyCents) + u" €"_s : QString();
}

ContractEvent PriceLetter::event() const {
    ContractEvent event;
    event.kind = EventKind::PriceLetter;
    event.day = received;
    event.written = written;
    event.applies = applies;
    event.newYearlyCents = newYearlyCents;
    return event;
}

std::optional<PriceLetter> PriceLetter::of(const ContractEvent& event) {
    if (event.kind != EventKind::PriceLetter || !event.day.isValid() || !event.applies.isValid())
        return std::nullopt;
    return PriceLetter{event.written, event.day, event.applies, event.newYearlyCents};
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
    } else if (!trial.setAttribute(name, value)) {
        withdrawal.setAttribute(name, value);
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
            values.insert(name, DateText::text(day, DateText::Form::Stored));
    };
    if (form && formConfirmed)
        values.insert(formAttribute(), formText(*form));
    putDate(concludedAttribute(), concluded);
    putDate(termStartAttribute(), termStart);
    if (termMonths > 0)
        values.insert(termMonthsAttribute(), QString::number(termMonths));
    putDate(termEndAttribute(), termEndTyped);
    trial.putAttributes(values);
    withdrawal.putAttributes(values);
    return values;
}

std::optional<PriceLetter> Facts::newestPriceLetter() const {
    std::optional<PriceLetter> newest;
    for (const PriceLetter& letter : priceLetters) {
        if (!newest || letter.date() > newest->date())
            newest = letter;
    }
    return newest;
}

QDate Facts::initialTermEnd() const {
    if (termEndTyped.isValid())
        return termEndTyped;
    return LegalPeriods::termEnd(initialTermStart(), termMonths);
}

} // namespace ContractLaw
