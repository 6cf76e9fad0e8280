#include "law/Trial.h"

#include "common/DateText.h"
#include "law/CancellationRules.h"
#include "law/LawFacts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace ContractLaw {

QString trialEndAttribute() {
    return u"Probezeit endet am"_s;
}
QString trialNoticeAttribute() {
    return u"Kündigungsfrist der Probezeit"_s;
}
QString trialCostAttribute() {
    return u"danach: Kosten/Jahr"_s;
}

QString Trial::costAfterText() const {
    return yearlyCentsAfter ? u"danach %1 € pro Jahr"_s.arg(formatAmount(*yearlyCentsAfter))
                            : QString();
}

bool Trial::setAttribute(const QString& name, const QString& value) {
    if (name == trialEndAttribute()) {
        lastDay = storedDate(value);
    } else if (name == trialNoticeAttribute()) {
        bool ok = false;
        const int days = value.trimmed().toInt(&ok);
        noticeDays = ok && days > 0 && days <= 3660 ? days : 0;
    } else if (name == trialCostAttribute()) {
        const std::optional<qint64> cents = readYearlyCost(value);
        yearlyCentsAfter = cents ? std::optional<Cents>(*cents) : std::nullopt;
    } else {
        return false;
    }
    return true;
}

void Trial::putAttributes(QHash<QString, QString>& into) const {
    if (lastDay.isValid())
        into.insert(trialEndAttribute(), lastDay.toString(Qt::ISODate));
    if (noticeDays > 0)
        into.insert(trialNoticeAttribute(), QString::number(noticeDays));
    if (yearlyCentsAfter)
        into.insert(trialCostAttribute(), formatAmount(*yearlyCentsAfter));
}

std::optional<Deadline> trialDeadline(const Trial& trial, QDate today) {
    if (!trial.known() || trial.lastReceipt() < today)
        return std::nullopt;
    Deadline deadline;
    deadline.kind = Deadline::Kind::Trial;
    deadline.lastReceipt = trial.lastReceipt();
    deadline.earliestEnd = trial.lastDay;
    deadline.rule = u"Probezeit endet am %1: Kündigung zum Ende der Probezeit"_s.arg(
        DateText::format(trial.lastDay));
    if (trial.noticeDays > 0)
        deadline.rule += u" mit %1 Tag(en) Frist"_s.arg(trial.noticeDays);
    if (const QString cost = trial.costAfterText(); !cost.isEmpty())
        deadline.rule += u", "_s + cost;
    return deadline;
}

} // namespace ContractLaw
