#pragma once

#include "model/CostReading.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A free trial: the contract costs nothing until the trial's last day and turns into a paid one
// unless it is cancelled in time. Recorded in the Vertragsakte as three attributes.
namespace ContractLaw {

struct Deadline;

QString trialEndAttribute();    // "Probezeit endet am": the trial's last day (ISO)
QString trialNoticeAttribute(); // "Kündigungsfrist der Probezeit": days, none when empty
QString trialCostAttribute();   // "danach: Kosten/Jahr": what the contract costs after it

struct Trial {
    QDate lastDay;
    int noticeDays = 0;
    std::optional<Cents> yearlyCentsAfter;

    bool known() const { return lastDay.isValid(); }
    // The last day a cancellation must reach the provider: the trial's last day minus its notice.
    QDate lastReceipt() const { return lastDay.addDays(-noticeDays); }
    // "danach 119,88 € pro Jahr"; empty when not known.
    QString costAfterText() const;

    // Takes one stored attribute of a trial (days ISO, the notice as a number of days, the cost
    // as the program writes amounts); false for other names.
    bool setAttribute(const QString& name, const QString& value);
    // The attributes as the store keeps them.
    void putAttributes(QHash<QString, QString>& into) const;
    bool operator==(const Trial&) const = default;
};

// The trial's deadline while it can still be met (its last day of receipt is today or later):
// cancelled in time, the contract ends with the trial's last day. None otherwise.
std::optional<Deadline> trialDeadline(const Trial& trial, QDate today);

} // namespace ContractLaw
