#pragma once

#include "common/LineStore.h"
#include "law/LawFacts.h"
#include "lifecycle/CancellationCourse.h"

#include <QDate>
#include <QHash>

// The state of every contract of a file whose Vertragsakte holds a course, by its position in
// the file (from 0). Contracts that are not listed run.
namespace ContractLife {

using StatesByIndex = QHash<int, State>;

StatesByIndex statesOf(const LineStore& lines, const ContractLaw::FactsByKey& facts, QDate today);

// Whether the contract at `index` runs: it can be due, rolled, extended and counted.
inline bool runs(const StatesByIndex& states, int index) {
    const auto found = states.constFind(index);
    return found == states.cend() || found->runs();
}

} // namespace ContractLife
