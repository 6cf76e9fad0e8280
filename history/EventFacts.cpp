#include "history/EventFacts.h"

#include <QCryptographicHash>

#include "common/DateText.h"
#include "law/LawFacts.h"

using namespace Qt::StringLiterals;

namespace EventFacts {

namespace {

void putDay(Fact& fact, const char* key, QDate day) {
    if (day.isValid())
        fact.set(key, DateText::text(day, DateText::Form::Stored));
}

void putText(Fact& fact, const char* key, const QString& text) {
    if (!text.isEmpty())
        fact.set(key, text);
}

// An ISO day, strictly: ten characters, a day that exists.
bool readDay(const Fact& fact, const char* key, QDate& day, QString& problem) {
    if (!fact.has(key))
        return true;
    const QString text = fact.value(key);
    day = DateText::parseStored(text);
    if (!day.isValid())
        problem =
            u"Das Feld „%1“ ist kein Datum: %2"_s.arg(QString::fromLatin1(key), text.left(40));
    return day.isValid();
}

struct FormCode {
    ContractLaw::Form form;
    QStringView code;
};
constexpr FormCode kFormCodes[] = {
    {ContractLaw::Form::Subscription, u"subscription"},
    {ContractLaw::Form::Telecom, u"telecom"},
    {ContractLaw::Form::Insurance, u"insurance"},
    {ContractLaw::Form::BasicSupply, u"basic-supply"},
    {ContractLaw::Form::EnergySpecial, u"energy-special"},
    {ContractLaw::Form::Individual, u"individual"},
};

struct AttributeCode {
    QString (*name)();
    QStringView code;
};
const AttributeCode kAttributes[] = {
    {ContractLaw::formAttribute, u"form"},
    {ContractLaw::concludedAttribute, u"concluded"},
    {ContractLaw::termStartAttribute, u"term-start"},
    {ContractLaw::termMonthsAttribute, u"term-months"},
    {ContractLaw::termEndAttribute, u"term-end"},
    {ContractLaw::trialEndAttribute, u"trial-end"},
    {ContractLaw::trialNoticeAttribute, u"trial-notice-days"},
    {ContractLaw::trialCostAttribute, u"trial-cost-cents"},
    {ContractLaw::conclusionAttribute, u"concluded-by"},
    {ContractLaw::goodsReceivedAttribute, u"goods-received"},
    {ContractLaw::policyReceivedAttribute, u"policy-received"},
    {creditorIdAttribute, u"creditor-id"},
    {mandateAttribute, u"mandate"},
};

// A payment's fields: the amount in cents, the direction by its code, the references as read.
void putPayment(Fact& fact, const PaymentFacts& payment) {
    fact.set("amount", QString::number(payment.cents));
    fact.set("dir", payment.credit ? u"credit"_s : u"debit"_s);
    putText(fact, "payee", payment.payee);
    putText(fact, "creditor", payment.creditorId);
    putText(fact, "mandate", payment.mandate);
    putText(fact, "e2e", payment.endToEnd);
    putText(fact, "ref", payment.bankReference);
    putText(fact, "text", payment.text.left(PaymentFacts::kMaxText));
}

bool readPayment(const Fact& fact, PaymentFacts& payment, QString& problem) {
    bool ok = false;
    payment.cents = fact.value("amount").toLongLong(&ok);
    const QString direction = fact.value("dir");
    if (!ok || payment.cents < 0 || (direction != u"debit"_s && direction != u"credit"_s)) {
        problem =
            u"Die Zahlung hat keinen lesbaren Betrag: %1"_s.arg(fact.value("amount").left(40));
        return false;
    }
    payment.credit = direction == u"credit"_s;
    payment.payee = fact.value("payee");
    payment.creditorId = fact.value("creditor");
    payment.mandate = fact.value("mandate");
    payment.endToEnd = fact.value("e2e");
    payment.bankReference = fact.value("ref");
    payment.text = fact.value("text");
    return true;
}

} // namespace

QString creditorIdAttribute() {
    return u"Gläubiger-ID"_s;
}

QString mandateAttribute() {
    return u"Mandatsreferenz"_s;
}

namespace {
const QString kOtherKind = u"other"_s;
} // namespace

QString lineHash(const QString& line) {
    return QString::fromLatin1(
        QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

void putEvent(Fact& fact, const ContractEvent& event) {
    // An event of a kind the program does not know (from an old store) keeps its text as a
    // label: the kind code stays for kinds, so that a newer version's kind reads as such.
    if (event.kind == EventKind::Unknown) {
        fact.set("kind", kOtherKind);
        fact.set("label", event.unknownKind);
    } else {
        fact.set("kind", kindCode(event.kind));
    }
    putDay(fact, "day", event.day);
    putDay(fact, "asked", event.endAsked);
    putDay(fact, "confirmed", event.confirmedEnd);
    putDay(fact, "written", event.written);
    putDay(fact, "applies", event.applies);
    if (event.newYearlyCents)
        // A yearly cost is read into 64 bits (readYearlyCost); only sums need more.
        fact.set("cents", QString::number(static_cast<qlonglong>(*event.newYearlyCents)));
    putText(fact, "from", event.previousCost);
    putText(fact, "to", event.newCost);
    putDay(fact, "prev-end", event.previousEnd);
    putDay(fact, "new-end", event.newEnd);
    if (event.way != SendingWay::None)
        fact.set("way", wayCode(event.way));
    putText(fact, "tracking", event.tracking);
    putText(fact, "note", event.note);
    putText(fact, "doc", event.document);
    if (event.payment)
        putPayment(fact, *event.payment);
}

Reading readEvent(const Fact& fact, ContractEvent& event, QString& problem) {
    event = {};
    const QString kind = fact.value("kind");
    const std::optional<EventKind> known =
        kind == kOtherKind ? std::optional(EventKind::Unknown) : kindFromCode(kind);
    if (!known) {
        problem = u"Ereignisart „%1“ stammt von einer neueren Version"_s.arg(kind.left(40));
        return Reading::Newer;
    }
    event.kind = *known;
    if (event.kind == EventKind::Unknown)
        event.unknownKind = fact.value("label");
    if (!fact.has("day")) {
        problem = u"Dem Ereignis fehlt sein Tag"_s;
        return Reading::Unreadable;
    }
    if (!readDay(fact, "day", event.day, problem) ||
        !readDay(fact, "asked", event.endAsked, problem) ||
        !readDay(fact, "confirmed", event.confirmedEnd, problem) ||
        !readDay(fact, "written", event.written, problem) ||
        !readDay(fact, "applies", event.applies, problem) ||
        !readDay(fact, "prev-end", event.previousEnd, problem) ||
        !readDay(fact, "new-end", event.newEnd, problem))
        return Reading::Unreadable;
    if (fact.has("cents")) {
        bool ok = false;
        const qint64 cents = fact.value("cents").toLongLong(&ok);
        if (!ok || cents < 0) {
            problem = u"Der Betrag ist keine Zahl: %1"_s.arg(fact.value("cents").left(40));
            return Reading::Unreadable;
        }
        event.newYearlyCents = Cents(cents);
    }
    if (fact.has("way")) {
        const std::optional<SendingWay> way = wayFromCode(fact.value("way"));
        if (!way) {
            problem = u"Versandweg „%1“ stammt von einer neueren Version"_s.arg(
                fact.value("way").left(40));
            return Reading::Newer;
        }
        event.way = *way;
    }
    event.previousCost = fact.value("from");
    event.newCost = fact.value("to");
    event.tracking = fact.value("tracking");
    event.note = fact.value("note");
    event.document = fact.value("doc");
    if (event.kind == EventKind::Payment) {
        PaymentFacts payment;
        if (!readPayment(fact, payment, problem))
            return Reading::Unreadable;
        event.payment = payment;
    }
    return Reading::Ok;
}

QString attributeCode(const QString& name) {
    for (const AttributeCode& attribute : kAttributes) {
        if (attribute.name() == name)
            return attribute.code.toString();
    }
    return {};
}

const QStringList& attributeCodes() {
    static const QStringList codes = [] {
        QStringList all;
        for (const AttributeCode& attribute : kAttributes)
            all.append(attribute.code.toString());
        return all;
    }();
    return codes;
}

QString attributeName(const QString& code) {
    for (const AttributeCode& attribute : kAttributes) {
        if (attribute.code == code)
            return attribute.name();
    }
    return {};
}

QString formCode(ContractLaw::Form form) {
    for (const FormCode& entry : kFormCodes) {
        if (entry.form == form)
            return entry.code.toString();
    }
    return {};
}

std::optional<ContractLaw::Form> formFromCode(QStringView code) {
    for (const FormCode& entry : kFormCodes) {
        if (entry.code == code)
            return entry.form;
    }
    return std::nullopt;
}

QString valueToLog(const QString& name, const QString& value) {
    if (name == ContractLaw::formAttribute()) {
        const std::optional<ContractLaw::Form> form = ContractLaw::formFromText(value);
        return form ? formCode(*form) : QString();
    }
    if (name == ContractLaw::conclusionAttribute()) {
        const std::optional<ContractLaw::Conclusion> way = ContractLaw::conclusionFromText(value);
        return way ? ContractLaw::conclusionCode(*way) : QString();
    }
    if (name == ContractLaw::trialCostAttribute()) {
        const std::optional<qint64> cents = readYearlyCost(value);
        return cents ? QString::number(*cents) : QString();
    }
    return value.trimmed();
}

QString valueFromLog(const QString& code, const QString& value) {
    if (code == u"form"_s) {
        const std::optional<ContractLaw::Form> form = formFromCode(value);
        return form ? ContractLaw::formText(*form) : QString();
    }
    if (code == u"concluded-by"_s) {
        const std::optional<ContractLaw::Conclusion> way = ContractLaw::conclusionFromCode(value);
        return way ? ContractLaw::conclusionText(*way) : QString();
    }
    if (code == u"trial-cost-cents"_s) {
        bool ok = false;
        const qlonglong cents = value.toLongLong(&ok);
        return ok && cents >= 0 ? formatAmount(Cents(cents)) : QString();
    }
    return value;
}

} // namespace EventFacts
