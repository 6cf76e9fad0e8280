#include "book/ContractMatch.h"

#include "model/ContractRecord.h"

#include <QHash>
#include <QMap>

namespace ContractMatch {

namespace {

// Histories that may be paired with a line as one: equal recorded lines of different machines.
struct Unit {
    QString line;
    QList<qsizetype> recorded;
};

// The histories left after the exact pairing, as units: the histories of one machine naming
// equal lines stay apart, since they are different contracts.
QList<Unit> unitsOf(const QList<Recorded>& recorded, const QList<qsizetype>& left) {
    QMap<QString, QList<qsizetype>> byLine;
    for (qsizetype index : left)
        byLine[recorded[index].line].append(index);
    QList<Unit> units;
    for (auto it = byLine.cbegin(); it != byLine.cend(); ++it) {
        QStringList machines;
        bool distinct = true;
        for (qsizetype index : it.value()) {
            distinct = distinct && !machines.contains(recorded[index].machine);
            machines.append(recorded[index].machine);
        }
        if (distinct) {
            units.append({it.key(), it.value()});
        } else {
            for (qsizetype index : it.value())
                units.append({it.key(), {index}});
        }
    }
    return units;
}

bool withinOneField(const ContractRecord& a, const ContractRecord& b) {
    int differing = 0;
    for (int field = 0; field < ContractRecord::FieldCount; ++field) {
        if (a.fields[field] != b.fields[field] && ++differing > 1)
            return false;
    }
    return true;
}

} // namespace

int differingFields(QStringView a, QStringView b) {
    const ContractRecord left = ContractRecord::fromLine(a);
    const ContractRecord right = ContractRecord::fromLine(b);
    int differing = 0;
    for (int field = 0; field < ContractRecord::FieldCount; ++field)
        differing += left.fields[field] != right.fields[field];
    return differing;
}

Result match(const QList<Recorded>& recorded, const QStringList& lines,
             const QList<bool>& seenBefore) {
    Result result;
    result.ofLine.resize(lines.size());
    QList<bool> paired(recorded.size(), false);

    // Whole lines first: per machine, its histories naming a text go with the lines of that
    // text in order, when there are as many of each.
    QHash<QString, QList<qsizetype>> linesOfText;
    for (qsizetype index = 0; index < lines.size(); ++index)
        linesOfText[lines[index]].append(index);
    QMap<std::pair<QString, QString>, QList<qsizetype>> byTextAndMachine;
    for (qsizetype index = 0; index < recorded.size(); ++index)
        byTextAndMachine[{recorded[index].line, recorded[index].machine}].append(index);
    for (auto it = byTextAndMachine.cbegin(); it != byTextAndMachine.cend(); ++it) {
        const QList<qsizetype> sameLines = linesOfText.value(it.key().first);
        if (sameLines.size() != it.value().size())
            continue;
        for (qsizetype k = 0; k < sameLines.size(); ++k) {
            result.ofLine[sameLines[k]].append(it.value()[k]);
            paired[it.value()[k]] = true;
        }
    }

    // Then a line changed in one field at most, unique both ways.
    QList<qsizetype> left;
    for (qsizetype index = 0; index < recorded.size(); ++index) {
        if (!paired[index])
            left.append(index);
    }
    const QList<Unit> units = unitsOf(recorded, left);
    if (!units.isEmpty()) {
        QList<ContractRecord> unitRecords;
        for (const Unit& unit : units)
            unitRecords.append(ContractRecord::fromLine(unit.line));
        // A line with one candidate, and per unit the lines that name it.
        QList<qsizetype> candidateOfLine(lines.size(), -1);
        QList<int> candidatesOfUnit(units.size(), 0);
        QList<qsizetype> lineOfUnit(units.size(), -1);
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (!result.ofLine[line].isEmpty() || seenBefore.value(line, false))
                continue;
            const ContractRecord record = ContractRecord::fromLine(lines[line]);
            int found = 0;
            for (qsizetype unit = 0; unit < units.size(); ++unit) {
                if (!withinOneField(record, unitRecords[unit]))
                    continue;
                ++found;
                candidateOfLine[line] = unit;
                ++candidatesOfUnit[unit];
                lineOfUnit[unit] = line;
            }
            if (found != 1)
                candidateOfLine[line] = -1;
        }
        for (qsizetype unit = 0; unit < units.size(); ++unit) {
            const qsizetype line = lineOfUnit[unit];
            if (candidatesOfUnit[unit] != 1 || candidateOfLine[line] != unit)
                continue;
            for (qsizetype index : units[unit].recorded) {
                result.ofLine[line].append(index);
                paired[index] = true;
            }
            result.changedLines.append(line);
        }
        std::sort(result.changedLines.begin(), result.changedLines.end());
    }
    for (qsizetype index = 0; index < recorded.size(); ++index) {
        if (!paired[index])
            result.unmatched.append(index);
    }
    return result;
}

} // namespace ContractMatch
