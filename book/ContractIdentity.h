#pragma once

#include "common/LineStore.h"

#include <QHash>
#include <QString>

#include <optional>

// How the program names one contract for everything kept beside the contract file (calendar
// events, history): its trimmed company, its trimmed contract number, and its ordinal among the
// contracts with the same two in file order, counted from 1.
struct ContractIdentity {
    QString company;
    QString contractNo;
    int ordinal = 1;

    bool operator==(const ContractIdentity&) const = default;
    // One text for the identity, usable as a key.
    QString key() const;
};

// Gives each contract of a file its identity while the lines are walked in file order.
class ContractIdentities {
  public:
    ContractIdentity next(const QString& company, const QString& contractNo);
    ContractIdentity nextOfLine(QStringView line);

  private:
    QHash<QString, int> m_seen;
};

// The identity of line `index`; the lines before it are read to count the ordinal.
ContractIdentity identityAt(const LineStore& lines, qsizetype index);
// The line with this identity, if there is one.
std::optional<qsizetype> findIdentity(const LineStore& lines, const ContractIdentity& identity);
