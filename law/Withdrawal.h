#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The right to withdraw from a contract concluded at a distance or outside business premises
// (Widerruf): how it was concluded and when the goods or the policy came, as the Vertragsakte
// keeps them, and the period that follows.
namespace ContractLaw {

struct Facts;

QString conclusionAttribute();     // "Abschluss"
QString goodsReceivedAttribute();  // "Ware erhalten am" (ISO)
QString policyReceivedAttribute(); // "Police erhalten am" (ISO)

// How a contract was concluded; only the shop gives no right to withdraw.
enum class Conclusion { Online, Phone, Doorstep, Shop };
const QList<Conclusion>& allConclusions();
QString conclusionText(Conclusion way); // "online", "telefonisch", "an der Haustür", "im Geschäft"
std::optional<Conclusion> conclusionFromText(const QString& text);
QString conclusionCode(Conclusion way); // "online", "phone", "doorstep", "shop"
std::optional<Conclusion> conclusionFromCode(const QString& code);

struct WithdrawalFacts {
    std::optional<Conclusion> conclusion;
    QDate goodsReceived;  // goods: the day they came; regular deliveries: the first delivery
    QDate policyReceived; // insurance: the day the policy and the information came

    // Takes one stored attribute (the way by its German text, days ISO); false for other names.
    bool setAttribute(const QString& name, const QString& value);
    void putAttributes(QHash<QString, QString>& into) const;
    bool operator==(const WithdrawalFacts&) const = default;
};

// The period to withdraw, where the facts give one.
struct WithdrawalRight {
    QDate start; // the day that sets the period running (it does not count, §187 Abs. 1 BGB)
    int days = 14;
    QDate lastDay; // sending on this day keeps the period
    QString rule;  // "Widerruf bis 29.12.2026: 14 Tage ab Vertragsschluss"
    QString statute;

    // The rule with its statute and the note on a missing instruction.
    QString ruleText() const;
};

// The right for a contract of this type with these facts; none where it was concluded in a
// shop, where the way is not known, or where the day that starts the period is missing (then
// `missing` says which). Insurance counts from the policy (§8 VVG, 30 days for life insurance,
// §152 Abs. 1 VVG), goods from their receipt (§356 Abs. 2 Nr. 1 BGB), everything else —
// services, digital content, energy, water, district heating — from the conclusion (§356 Abs. 2
// Nr. 2 BGB).
std::optional<WithdrawalRight> withdrawalRight(const Facts& facts, const QString& contractType,
                                               QString* missing = nullptr);

// The sentence every withdrawal date carries: without a proper instruction the period is longer,
// and Kalvenor shows the 14 days all the same.
QString withdrawalInstructionNote();

} // namespace ContractLaw
