#pragma once

#include "book/ContractIdentity.h"
#include "statement/Booking.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Which contract a booking of a bank statement belongs to.
//
// Certain: the creditor id and mandate recorded for the contract; or the contract number in the
// remittance text (a whole token of at least 4 characters) together with a payee that is the
// contract's company. Uncertain, for the user to confirm: the company alone with an amount
// within 7.5 % of an instalment of the yearly cost (a twelfth, quarter, half or all of it); the
// company alone without such an amount is only something to look at. Two contracts that fit
// equally well are never guessed between.
namespace StatementMatch {

// What the matching knows of a contract.
struct Contract {
    ContractIdentity identity;
    QString company;
    QString contractNo;
    QString type;
    std::optional<qint64> yearlyCents;
    QString creditorId; // learnt from an earlier certain or confirmed match
    QString mandate;
};

enum class Level {
    None,      // belongs to no contract
    Certain,   // recorded without asking
    Uncertain, // shown for confirmation, never recorded unconfirmed ("Zuordnung prüfen")
    Ambiguous, // fits several contracts equally: "Zuordnung prüfen", no contract chosen
};
enum class Rule { None, Mandate, Number, CompanyAndAmount, CompanyOnly };

struct Match {
    Level level = Level::None;
    Rule rule = Rule::None;
    qsizetype contract = -1;     // into the contracts, when one was found
    QList<qsizetype> candidates; // the contracts that fit, when ambiguous
    int instalmentsPerYear = 0;  // CompanyAndAmount: 12, 4, 2 or 1
    bool operator==(const Match&) const = default;
};

// A company's name for comparing: lower case, punctuation and legal forms (GmbH, AG, SE, KG,
// e. V., …) left out, words joined by single blanks.
QString normalisedName(QStringView name);
// Whether `payee` names the company: the company's normalised words stand together in it.
bool namesCompany(QStringView payeeNormalised, QStringView companyNormalised);
// Whether `token` stands in `text` with no letter or digit on either side.
bool containsToken(QStringView text, QStringView token);
// The share by which an amount may differ from the expected instalment.
inline constexpr double kAmountTolerance = 0.075;
// The instalments per year (12, 4, 2, 1) whose instalment of `yearly` lies within the
// tolerance of `cents`, the nearest first.
QList<int> fittingRhythms(qint64 cents, qint64 yearly);

class Matcher {
  public:
    explicit Matcher(QList<Contract> contracts);
    const QList<Contract>& contracts() const { return m_contracts; }
    Match match(const Booking& booking) const;

  private:
    QList<qsizetype> byCompany(const QString& payeeNormalised) const;

    QList<Contract> m_contracts;
    QList<QString> m_normalised;
    QHash<QString, QList<qsizetype>> m_byMandate;   // creditor id + mandate
    QHash<QString, QList<qsizetype>> m_byFirstWord; // the first word of the company
};

} // namespace StatementMatch
