#pragma once

#include "book/ContractIdentity.h"
#include "model/ContractEvent.h"

#include <QHash>
#include <QList>
#include <QString>

// The history store of Kalvenor's first versions (SQLite, schema version 1: tables `attribute`
// and `event` by company, number and ordinal), read once to be taken over into the logs. It is
// opened read-only and looked at before a row is read: the two tables with their columns, as
// tables (a view or a trigger in their place is refused with the reason, since reading through
// one could run anything), a schema no newer than 1, the pages whole.
namespace LegacyStore {

struct Contract {
    ContractIdentity identity;
    QHash<QString, QString> attributes; // by the program's names, values as stored
    QList<ContractEvent> events;        // in the order they were recorded
};

struct Contents {
    QList<Contract> contracts;
    int rows = 0;
    // Events whose text could not be read in full: kept with their text as the note.
    QStringList unreadable;
    QString problem; // German; empty when the store was read
};

Contents read(const QString& path);

} // namespace LegacyStore
