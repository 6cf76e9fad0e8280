#pragma once

#include <QDate>
#include <QString>

// One row of a contract list: the contract it stands for and what the row says of it. A due list
// may show one contract in several rows (its deadline, a special right, a missing confirmation).
struct ContractListRow {
    enum class Kind {
        Contract,     // a contract as the file holds it
        Deadline,     // due: its Kündigungstermin, possibly passed ("verspätet")
        SpecialRight, // due: a right the law gives (after a price letter, an insurance year)
        FollowUp,     // a cancellation sent without a confirmation
        AnyTime,      // cancellable any time: no date
        WithoutDate,  // no readable Kündigungstermin
    };
    Kind kind = Kind::Contract;
    int record = 0; // position in the contract file, from 0
    QString type;
    QString dateText; // the cancellation date as shown, as the contract holds it
    QDate date;       // dateText read; invalid when it cannot be read
    QString company;
    QString note;     // "Hinweis": why the row is in a due list when its date does not say
    bool runs = true; // not cancelled or ended (known only where a list needs it)

    bool operator==(const ContractListRow&) const = default;
};
