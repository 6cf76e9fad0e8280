#include "history/LegacyStore.h"

#include "history/LegacyEventText.h"

#include <QDir>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

using namespace Qt::StringLiterals;

namespace LegacyStore {

namespace {

QString connectionName() {
    static std::atomic<int> next{0};
    return u"kalvenor-verlauf-v1-%1"_s.arg(next++);
}

QString refusal(const QString& path, const QString& reason) {
    return u"Die alte Verlaufsdatei \"%1\" wird nicht übernommen: %2. Kalvenor lässt sie "
           "unverändert."_s.arg(QDir::toNativeSeparators(path), reason);
}

// The schema the first versions made, checked before anything is read through it.
QString schemaProblem(QSqlDatabase& db) {
    QSqlQuery query(db);
    // A file SQLite cannot read at all: no store, or a damaged one.
    if (!query.exec(u"PRAGMA user_version"_s) || !query.next())
        return u"sie ist beschädigt oder keine Verlaufsdatei (%1)"_s.arg(
            query.lastError().databaseText());
    if (query.value(0).toInt() > 1)
        return u"sie stammt von einer neueren Kalvenor-Version"_s;
    if (!query.exec(u"SELECT type, name FROM sqlite_master"_s))
        return query.lastError().text();
    QMap<QString, QString> typeOf;
    while (query.next()) {
        const QString type = query.value(0).toString();
        if (type == u"trigger"_s || type == u"view"_s)
            return u"sie enthält einen Trigger oder eine Sicht („%1“)"_s.arg(
                query.value(1).toString().left(60));
        typeOf.insert(query.value(1).toString(), type);
    }
    const QMap<QString, QStringList> expected{
        {u"attribute"_s, {u"company"_s, u"contract_no"_s, u"ordinal"_s, u"name"_s, u"value"_s}},
        {u"event"_s,
         {u"id"_s, u"company"_s, u"contract_no"_s, u"ordinal"_s, u"day"_s, u"kind"_s,
          u"details"_s, u"document"_s}}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (typeOf.value(it.key()) != u"table"_s)
            return u"die Tabelle „%1“ fehlt"_s.arg(it.key());
        if (!query.exec(u"PRAGMA table_info(%1)"_s.arg(it.key())))
            return query.lastError().text();
        QStringList columns;
        while (query.next())
            columns.append(query.value(1).toString());
        for (const QString& column : it.value()) {
            if (!columns.contains(column))
                return u"der Tabelle „%1“ fehlt die Spalte „%2“"_s.arg(it.key(), column);
        }
    }
    if (!query.exec(u"PRAGMA quick_check"_s) || !query.next())
        return query.lastError().text();
    if (query.value(0).toString() != u"ok"_s)
        return u"sie ist beschädigt"_s;
    return {};
}

} // namespace

Contents read(const QString& path) {
    Contents contents;
    const QString connection = connectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"_s);
        if (!db.open()) {
            contents.problem = refusal(path, db.lastError().text());
        } else if (const QString problem = schemaProblem(db); !problem.isEmpty()) {
            contents.problem = refusal(path, problem);
        } else {
            QMap<QString, qsizetype> indexOf;
            const auto contractOf = [&](const QSqlQuery& query) -> Contract& {
                const ContractIdentity identity{query.value(0).toString(),
                                                query.value(1).toString(),
                                                query.value(2).toInt()};
                auto it = indexOf.find(identity.key());
                if (it == indexOf.end()) {
                    it = indexOf.insert(identity.key(), contents.contracts.size());
                    contents.contracts.append({identity, {}, {}});
                }
                return contents.contracts[*it];
            };
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (query.exec(u"SELECT company, contract_no, ordinal, name, value FROM attribute"_s)) {
                while (query.next()) {
                    contractOf(query).attributes.insert(query.value(3).toString(),
                                                        query.value(4).toString());
                    ++contents.rows;
                }
            }
            const LegacyEventText::Reader reader;
            if (query.exec(u"SELECT company, contract_no, ordinal, id, day, kind, details,"
                           " document FROM event ORDER BY id"_s)) {
                while (query.next()) {
                    const QString day = query.value(4).toString();
                    ContractEvent event =
                        reader(query.value(3).toLongLong(), day, query.value(5).toString(),
                               query.value(6).toString(), query.value(7).toString());
                    if (!event.day.isValid()) {
                        // A row without a day that exists is kept on the day it was taken
                        // over, with its text, and named.
                        event.note = (day + u' ' + event.note).trimmed();
                        event.day = QDate::currentDate();
                        contents.unreadable.append(day);
                    }
                    contractOf(query).events.append(event);
                    ++contents.rows;
                }
            }
            if (query.lastError().isValid())
                contents.problem = refusal(path, query.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return contents;
}

} // namespace LegacyStore
