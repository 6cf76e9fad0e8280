#include "law/Withdrawal.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "law/LawFacts.h"

using namespace Qt::StringLiterals;

namespace ContractLaw {

namespace {

struct ConclusionName {
    Conclusion way;
    QStringView code;
    QStringView text;
};
constexpr ConclusionName kConclusions[] = {
    {Conclusion::Online, u"online", u"online"},
    {Conclusion::Phone, u"phone", u"telefonisch"},
    {Conclusion::Doorstep, u"doorstep", u"an der Haustür"},
    {Conclusion::Shop, u"shop", u"im Geschäft"},
};

// A life insurance has 30 days (§152 Abs. 1 VVG).
bool lifeInsurance(const QString& contractType) {
    return TrimText(contractType).toLower().contains(u"leben"_s);
}

} // namespace

QString conclusionAttribute() {
    return u"Abschluss"_s;
}
QString goodsReceivedAttribute() {
    return u"Ware erhalten am"_s;
}
QString policyReceivedAttribute() {
    return u"Police erhalten am"_s;
}

const QList<Conclusion>& allConclusions() {
    static const QList<Conclusion> all{Conclusion::Online, Conclusion::Phone, Conclusion::Doorstep,
                                       Conclusion::Shop};
    return all;
}

QString conclusionText(Conclusion way) {
    for (const ConclusionName& name : kConclusions) {
        if (name.way == way)
            return name.text.toString();
    }
    return {};
}

std::optional<Conclusion> conclusionFromText(const QString& text) {
    for (const ConclusionName& name : kConclusions) {
        if (name.text == TrimText(text))
            return name.way;
    }
    return std::nullopt;
}

QString conclusionCode(Conclusion way) {
    for (const ConclusionName& name : kConclusions) {
        if (name.way == way)
            return name.code.toString();
    }
    return {};
}

std::optional<Conclusion> conclusionFromCode(const QString& code) {
    for (const ConclusionName& name : kConclusions) {
        if (name.code == code)
            return name.way;
    }
    return std::nullopt;
}

bool WithdrawalFacts::setAttribute(const QString& name, const QString& value) {
    if (name == conclusionAttribute())
        conclusion = conclusionFromText(value);
    else if (name == goodsReceivedAttribute())
        goodsReceived = storedDate(value);
    else if (name == policyReceivedAttribute())
        policyReceived = storedDate(value);
    else
        return false;
    return true;
}

void WithdrawalFacts::putAttributes(QHash<QString, QString>& into) const {
    if (conclusion)
        into.insert(conclusionAttribute(), conclusionText(*conclusion));
    if (goodsReceived.isValid())
        into.insert(goodsReceivedAttribute(), goodsReceived.toString(Qt::ISODate));
    if (policyReceived.isValid())
        into.insert(policyReceivedAttribute(), policyReceived.toString(Qt::ISODate));
}

QString WithdrawalRight::ruleText() const {
    return rule + u" ("_s + statute + u"). "_s + withdrawalInstructionNote();
}

std::optional<WithdrawalRight> withdrawalRight(const Facts& facts, const QString& contractType,
                                               QString* missing) {
    const std::optional<Conclusion> way = facts.withdrawal.conclusion;
    if (!way || *way == Conclusion::Shop)
        return std::nullopt;
    const auto lacking = [missing](const QString& what) {
        if (missing)
            *missing = what;
        return std::nullopt;
    };
    WithdrawalRight right;
    QString from;
    if (facts.form == Form::Insurance) {
        if (!facts.withdrawal.policyReceived.isValid())
            return lacking(u"Police erhalten am"_s);
        right.start = facts.withdrawal.policyReceived;
        from = u"ab Erhalt der Police und der Informationen"_s;
        if (lifeInsurance(contractType)) {
            right.days = 30;
            right.statute = u"§8 Abs. 1, §152 Abs. 1 VVG"_s;
        } else {
            right.statute = u"§8 Abs. 1 VVG"_s;
        }
    } else if (facts.withdrawal.goodsReceived.isValid()) {
        right.start = facts.withdrawal.goodsReceived;
        from = u"ab Erhalt der Ware (bei regelmäßiger Lieferung: der ersten)"_s;
        right.statute = u"§355 Abs. 2, §356 Abs. 2 Nr. 1 BGB"_s;
    } else {
        if (!facts.concluded.isValid())
            return lacking(u"Vertragsschluss"_s);
        right.start = facts.concluded;
        from = u"ab Vertragsschluss"_s;
        right.statute = u"§355 Abs. 2, §356 Abs. 2 Nr. 2 BGB"_s;
    }
    right.lastDay = right.start.addDays(right.days);
    right.rule = u"Widerruf bis %1: %2 Tage %3, rechtzeitige Absendung genügt"_s.arg(
        DateText::format(right.lastDay), QString::number(right.days), from);
    return right;
}

QString withdrawalInstructionNote() {
    return u"Ohne ordnungsgemäße Widerrufsbelehrung ist die Frist länger (höchstens 12 Monate und "
           "14 Tage, §356 Abs. 3 BGB); Kalvenor zeigt trotzdem die kurze Frist."_s;
}

} // namespace ContractLaw
