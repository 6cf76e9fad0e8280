#include "lifecycle/ContractStates.h"

#include "book/ContractIdentity.h"

namespace ContractLife {

StatesByIndex statesOf(const LineStore& lines, const ContractLaw::FactsByKey& facts, QDate today) {
    StatesByIndex states;
    bool anyCourse = false;
    for (const ContractLaw::Facts& of : facts)
        anyCourse = anyCourse || !of.course.isEmpty();
    if (!anyCourse)
        return states;
    ContractIdentities identities;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const auto found = facts.constFind(identities.nextOfLine(lines.line(i)).key());
        if (found == facts.cend() || found->course.isEmpty())
            continue;
        if (const State state = stateOf(found->course, today); !state.runs())
            states.insert(int(i), state);
    }
    return states;
}

} // namespace ContractLife
