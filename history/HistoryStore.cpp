#include "history/HistoryStore.h"

#include "history/LegacyEventText.h"
#include "law/LawFacts.h"

#include "common/SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// How long a statement waits for another connection (a `--due` run, a backup) to let go.
constexpr int kBusyTimeoutMs = 2000;

QString newConnectionName() {
    static std::atomic<int> next{0};
    return u"kalvenor-verlauf-%1"_s.arg(next++);
}

// The schema, one step per version: each runs in the transaction that sets the new version.
using Migration = std::function<bool(QSqlQuery&)>;
const QList<Migration>& migrations() {
    static const QList<Migration> steps = {
        // 0 → 1: attributes and events of a contract, by its identity.
        [](QSqlQuery& query) {
            return query.exec(u"CREATE TABLE attribute ("
                              " company TEXT NOT NULL, contract_no TEXT NOT NULL,"
                              " ordinal INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL,"
                              " PRIMARY KEY (company, contract_no, ordinal, name))"_s) &&
                   query.exec(
                       u"CREATE TABLE event ("
                       " id INTEGER PRIMARY KEY,"
                       " company TEXT NOT NULL, contract_no TEXT NOT NULL,"
                       " ordinal INTEGER NOT NULL, day TEXT NOT NULL, kind TEXT NOT NULL,"
                       " details TEXT NOT NULL DEFAULT '', document TEXT NOT NULL DEFAULT '')"_s) &&
                   query.exec(u"CREATE INDEX event_of_contract"
                              " ON event (company, contract_no, ordinal, day)"_s);
        },
    };
    return steps;
}

// SQLite's result codes the messages tell apart.
enum : int { kBusy = 5, kLocked = 6, kCorrupt = 11, kNotADatabase = 26 };

int nativeCode(const QSqlError& error) {
    return error.nativeErrorCode().toInt() & 0xff; // extended codes carry the primary one below
}

QString problemOf(const QString& path, const QSqlError& error) {
    const QString file = QDir::toNativeSeparators(path);
    switch (nativeCode(error)) {
    case kBusy:
    case kLocked:
        return u"Die Verlaufsdatei \"%1\" ist von einem anderen Programm gesperrt. Der Verlauf "
               "der Verträge ist ausgeschaltet; die Verträge selbst sind nicht betroffen."_s.arg(
                   file);
    case kNotADatabase:
    case kCorrupt:
        return u"Die Verlaufsdatei \"%1\" ist beschädigt oder keine Verlaufsdatei von Kalvenor. "
               "Kalvenor lässt sie unverändert; der Verlauf der Verträge ist ausgeschaltet."_s.arg(
                   file);
    default:
        return u"Die Verlaufsdatei \"%1\" lässt sich nicht öffnen (%2). Der Verlauf der Verträge "
               "ist ausgeschaltet; die Verträge selbst sind nicht betroffen."_s.arg(file,
                                                                                    error.text());
    }
}

// A text bound as text: the driver would bind a null QString as NULL.
QVariant text(const QString& value) {
    return value.isNull() ? QVariant(u""_s) : QVariant(value);
}

// Binds the identity's three values in order.
void bindIdentity(QSqlQuery& query, const ContractIdentity& contract) {
    query.addBindValue(text(contract.company));
    query.addBindValue(text(contract.contractNo));
    query.addBindValue(contract.ordinal);
}

const QString kWhereIdentity = u" WHERE company = ? AND contract_no = ? AND ordinal = ?"_s;

QString newerProblem(const QString& path, int version) {
    return u"Die Verlaufsdatei \"%1\" stammt von einer neueren Kalvenor-Version (Schema %2). "
           "Kalvenor lässt sie unverändert; der Verlauf der Verträge ist ausgeschaltet, bis Sie "
           "die neuere Version verwenden."_s.arg(QDir::toNativeSeparators(path))
               .arg(version);
}

// Opens a copy of a store for reading only and checks all of it; empty when it can be used.
QString checkFile(const QString& path, int newestVersion) {
    const QString connection = newConnectionName();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        db.setConnectOptions(
            u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1"_s.arg(kBusyTimeoutMs));
        if (!db.open()) {
            problem = problemOf(path, db.lastError());
        } else {
            QSqlQuery query(db);
            if (!query.exec(u"PRAGMA user_version"_s) || !query.next()) {
                problem = problemOf(path, query.lastError());
            } else if (query.value(0).toInt() > newestVersion) {
                problem = newerProblem(path, query.value(0).toInt());
            } else if (!query.exec(u"PRAGMA integrity_check"_s) || !query.next()) {
                problem = problemOf(path, query.lastError());
            } else if (query.value(0).toString() != u"ok"_s) {
                QSqlError damaged(QString(), QString(), QSqlError::StatementError,
                                  QString::number(kCorrupt));
                problem = problemOf(path, damaged);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

} // namespace

HistoryStore::HistoryStore(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_connection(newConnectionName()) {}

HistoryStore::~HistoryStore() {
    close();
}

QSqlDatabase HistoryStore::database() const {
    return QSqlDatabase::database(m_connection, false);
}

bool HistoryStore::isOpen() const {
    return QSqlDatabase::contains(m_connection) && database().isOpen();
}

void HistoryStore::close() {
    if (!QSqlDatabase::contains(m_connection))
        return;
    database().close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool HistoryStore::fail(const QString& problem) {
    close();
    m_problem = problem;
    // Each problem is told once, however often it is met again.
    if (problem != std::exchange(m_told, problem))
        emit failed(problem);
    return false;
}

bool HistoryStore::open() {
    if (isOpen())
        return true;
    const QFileInfo file(m_path);
    if (file.exists() && !file.isFile())
        return fail(u"Die Verlaufsdatei \"%1\" ist keine Datei. Der Verlauf der Verträge ist "
                    "ausgeschaltet."_s.arg(QDir::toNativeSeparators(m_path)));
    m_verified = !file.exists();
    if (!file.exists()) {
        if (const FileResult made = prepareOwnerFile(m_path); !made)
            return fail(made.error);
    }
    if (const QString problem = openConnection(); !problem.isEmpty())
        return fail(problem);
    m_stamp = FileStamp::metadataOf(m_path);
    m_problem.clear();
    return true;
}

// A store that is there is looked at before anything is written to it: its header and its
// schema here, every page before the first write (checking every page would cost the start far
// more than the rest of opening). The first read rolls back a transaction a killed process left
// in the journal, as SQLite does: the last committed state comes back.
QString HistoryStore::openConnection() {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(kBusyTimeoutMs));
    if (!db.open())
        return problemOf(m_path, db.lastError());
    QSqlQuery query(db);
    if (!query.exec(u"PRAGMA user_version"_s) || !query.next())
        return problemOf(m_path, query.lastError());
    int version = query.value(0).toInt();
    query.finish();
    if (version > kSchemaVersion)
        return newerProblem(m_path, version);
    if (!query.exec(u"PRAGMA journal_mode = DELETE"_s) ||
        !query.exec(u"PRAGMA synchronous = FULL"_s))
        return problemOf(m_path, query.lastError());
    query.finish();
    while (version < kSchemaVersion) {
        const bool migrated = db.transaction() && migrations().at(version)(query) &&
                              query.exec(u"PRAGMA user_version = %1"_s.arg(version + 1)) &&
                              db.commit();
        if (!migrated) {
            const QSqlError error =
                query.lastError().isValid() ? query.lastError() : db.lastError();
            db.rollback();
            return problemOf(m_path, error);
        }
        ++version;
    }
    return {};
}

bool HistoryStore::mayWrite() {
    const FileStamp now = FileStamp::metadataOf(m_path);
    if (now.exists && now.device == m_stamp.device && now.inode == m_stamp.inode)
        return true;
    close();
    return open();
}

bool HistoryStore::verifyWhole() {
    bool whole = false;
    {
        QSqlQuery check(database());
        whole = check.exec(u"PRAGMA integrity_check"_s) && check.next() &&
                check.value(0).toString() == u"ok"_s;
    }
    if (!whole) {
        return fail(problemOf(m_path, QSqlError(QString(), QString(), QSqlError::StatementError,
                                                QString::number(kCorrupt))));
    }
    m_verified = true;
    return true;
}

FileResult HistoryStore::inOneTransaction(const std::function<bool()>& writes) {
    return inTransaction(writes);
}

FileResult HistoryStore::inTransaction(const std::function<bool()>& work) {
    // Inside another transaction of this store: part of it.
    if (m_transactionDepth > 0)
        return work() ? FileResult::success()
                      : FileResult::failure(u"Der Verlauf wurde nicht gespeichert."_s);
    if (!open() || !mayWrite())
        return FileResult::failure(m_problem);
    // A damaged store is never written: it stays as it is for the user to restore.
    if (!m_verified && !verifyWhole())
        return FileResult::failure(m_problem);
    QSqlDatabase db = database();
    if (!db.transaction())
        return FileResult::failure(problemOf(m_path, db.lastError()));
    ++m_transactionDepth;
    const bool done = work();
    --m_transactionDepth;
    if (!done || !db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return FileResult::failure(u"Der Verlauf wurde nicht gespeichert: %1"_s.arg(error.text()));
    }
    emit changed();
    return FileResult::success();
}

std::optional<QString> HistoryStore::attribute(const ContractIdentity& contract,
                                               const QString& name) {
    if (!open())
        return std::nullopt;
    QSqlQuery query(database());
    query.prepare(u"SELECT value FROM attribute"_s + kWhereIdentity + u" AND name = ?"_s);
    bindIdentity(query, contract);
    query.addBindValue(name);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

FileResult HistoryStore::setAttribute(const ContractIdentity& contract, const QString& name,
                                      const QString& value) {
    return inTransaction([&] {
        QSqlQuery query(database());
        if (value.isEmpty()) {
            query.prepare(u"DELETE FROM attribute"_s + kWhereIdentity + u" AND name = ?"_s);
            bindIdentity(query, contract);
            query.addBindValue(name);
        } else {
            query.prepare(u"INSERT OR REPLACE INTO attribute"
                          " (company, contract_no, ordinal, name, value) VALUES (?, ?, ?, ?, ?)"_s);
            bindIdentity(query, contract);
            query.addBindValue(text(name));
            query.addBindValue(value);
        }
        return query.exec();
    });
}

FileResult HistoryStore::setAttributes(const QString& name,
                                       const QList<std::pair<ContractIdentity, QString>>& values) {
    if (values.isEmpty())
        return FileResult::success();
    return inTransaction([&] {
        QSqlQuery query(database());
        query.prepare(u"INSERT OR REPLACE INTO attribute"
                      " (company, contract_no, ordinal, name, value) VALUES (?, ?, ?, ?, ?)"_s);
        for (const auto& [contract, value] : values) {
            bindIdentity(query, contract);
            query.addBindValue(text(name));
            query.addBindValue(text(value));
            if (!query.exec())
                return false;
        }
        return true;
    });
}

QHash<QString, QString> HistoryStore::attributeOfAll(const QString& name) {
    QHash<QString, QString> found;
    if (!QFileInfo::exists(m_path) || !open())
        return found;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(u"SELECT company, contract_no, ordinal, value FROM attribute WHERE name = ?"_s);
    query.addBindValue(text(name));
    if (!query.exec())
        return found;
    while (query.next()) {
        const ContractIdentity contract{query.value(0).toString(), query.value(1).toString(),
                                        query.value(2).toInt()};
        found.insert(contract.key(), query.value(3).toString());
    }
    return found;
}

QHash<QString, QDate> HistoryStore::concludedDates() {
    QHash<QString, QDate> dates;
    const QHash<QString, QString> stored = attributeOfAll(concludedAttribute());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (const QDate day = QDate::fromString(it.value(), Qt::ISODate); day.isValid())
            dates.insert(it.key(), day);
    }
    return dates;
}

FileResult HistoryStore::setLawFactsOfMany(
    const QList<std::pair<ContractIdentity, ContractLaw::Facts>>& facts) {
    if (facts.isEmpty())
        return FileResult::success();
    return inTransaction([&] {
        for (const auto& [contract, law] : facts) {
            if (!setLawFacts(contract, law))
                return false;
            for (const Event& event : law.course) {
                if (!addEvent(contract, event))
                    return false;
            }
        }
        return true;
    });
}

namespace {

const QStringList& lawAttributes() {
    static const QStringList names{ContractLaw::formAttribute(), ContractLaw::concludedAttribute(),
                                   ContractLaw::termStartAttribute(),
                                   ContractLaw::termMonthsAttribute(),
                                   ContractLaw::termEndAttribute()};
    return names;
}

// The event of a row "company, contract_no, ordinal, id, day, kind, details, document".
ContractEvent eventOf(const QSqlQuery& query, const LegacyEventText::Reader& read) {
    return read(query.value(3).toLongLong(), query.value(4).toString(), query.value(5).toString(),
                query.value(6).toString(), query.value(7).toString());
}

QString lawAttributeList() {
    QStringList quoted;
    for (const QString& name : lawAttributes())
        quoted.append(u'\'' + name + u'\'');
    return quoted.join(u", "_s);
}

} // namespace

bool HistoryStore::holdsAny(const QString& company, const QString& contractNo) {
    if (!QFileInfo::exists(m_path) || !open())
        return false;
    QSqlQuery query(database());
    query.prepare(u"SELECT EXISTS (SELECT 1 FROM attribute WHERE company = ? AND contract_no = ?)"
                  " OR EXISTS (SELECT 1 FROM event WHERE company = ? AND contract_no = ?)"_s);
    for (int table = 0; table < 2; ++table) {
        query.addBindValue(text(company));
        query.addBindValue(text(contractNo));
    }
    return query.exec() && query.next() && query.value(0).toBool();
}

ContractLaw::Facts HistoryStore::lawFacts(const ContractIdentity& contract,
                                          const QString& contractType) {
    QHash<QString, QString> attributes;
    QList<ContractLaw::PriceLetter> letters;
    QList<Event> course;
    if (QFileInfo::exists(m_path) && open()) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        query.prepare(u"SELECT name, value FROM attribute"_s + kWhereIdentity);
        bindIdentity(query, contract);
        if (query.exec()) {
            while (query.next())
                attributes.insert(query.value(0).toString(), query.value(1).toString());
        }
        for (const Event& event : events(contract)) {
            if (ContractLife::courseKinds().contains(event.kind))
                course.prepend(event);
            if (auto letter = ContractLaw::PriceLetter::of(event))
                letters.prepend(*letter);
        }
    }
    ContractLaw::Facts facts = ContractLaw::Facts::fromAttributes(attributes, contractType);
    facts.priceLetters = letters;
    facts.course = course;
    return facts;
}

ContractLaw::FactsByKey HistoryStore::lawFactsOfAll(Course course) {
    ContractLaw::FactsByKey all;
    if (!QFileInfo::exists(m_path) || !open())
        return all;
    const auto identityOf = [](const QSqlQuery& query) {
        return ContractIdentity{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toInt()};
    };
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // The rows of one contract come together (the key's order); the names are our own
    // constants, not input.
    if (query.exec(u"SELECT company, contract_no, ordinal, name, value FROM attribute"
                   " WHERE name IN ("_s +
                   lawAttributeList() + u") ORDER BY company, contract_no, ordinal"_s)) {
        QString key;
        ContractLaw::Facts* facts = nullptr;
        while (query.next()) {
            if (QString rowKey = identityOf(query).key(); !facts || rowKey != key) {
                key = std::move(rowKey);
                facts = &all[key];
            }
            facts->setAttribute(query.value(3).toString(), query.value(4).toString());
        }
    }
    const LegacyEventText::Reader read;
    query.prepare(u"SELECT company, contract_no, ordinal, id, day, kind, details, document"
                  " FROM event WHERE kind = ? ORDER BY day, id"_s);
    query.addBindValue(kindText(EventKind::PriceLetter));
    if (query.exec()) {
        while (query.next()) {
            const auto letter = ContractLaw::PriceLetter::of(eventOf(query, read));
            if (letter)
                all[identityOf(query).key()].priceLetters.append(*letter);
        }
    }
    // The kinds' texts are our own constants, not input.
    QStringList kinds;
    for (const EventKind kind :
         course == Course::State ? ContractLife::stateKinds() : ContractLife::courseKinds())
        kinds.append(kindText(kind));
    if (query.exec(u"SELECT company, contract_no, ordinal, id, day, kind, details, document"
                   " FROM event WHERE kind IN ('"_s +
                   kinds.join(u"', '"_s) + u"') ORDER BY day, id"_s)) {
        while (query.next())
            all[identityOf(query).key()].course.append(eventOf(query, read));
    }
    return all;
}

FileResult HistoryStore::setLawFacts(const ContractIdentity& contract,
                                     const ContractLaw::Facts& facts) {
    const QHash<QString, QString> values = facts.attributes();
    return inTransaction([&] {
        for (const QString& name : lawAttributes()) {
            if (!setAttribute(contract, name, values.value(name)))
                return false;
        }
        return true;
    });
}

QList<HistoryStore::Event> HistoryStore::events(const ContractIdentity& contract) {
    QList<Event> found;
    if (!open())
        return found;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(u"SELECT id, day, kind, details, document FROM event"_s + kWhereIdentity +
                  u" ORDER BY day DESC, id DESC"_s);
    bindIdentity(query, contract);
    if (!query.exec())
        return found;
    const LegacyEventText::Reader read;
    while (query.next()) {
        found.append(read(query.value(0).toLongLong(), query.value(1).toString(),
                          query.value(2).toString(), query.value(3).toString(),
                          query.value(4).toString()));
    }
    return found;
}

FileResult HistoryStore::addEvent(const ContractIdentity& contract, const Event& event) {
    return inTransaction([&] {
        QSqlQuery query(database());
        query.prepare(u"INSERT INTO event (company, contract_no, ordinal, day, kind, details,"
                      " document) VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
        bindIdentity(query, contract);
        const LegacyEventText::Row row = LegacyEventText::write(event);
        query.addBindValue(event.day.toString(Qt::ISODate));
        query.addBindValue(text(row.kind));
        query.addBindValue(text(row.details));
        query.addBindValue(text(event.document));
        return query.exec();
    });
}

FileResult HistoryStore::updateEvent(const Event& event) {
    return inTransaction([&] {
        QSqlQuery query(database());
        query.prepare(u"UPDATE event SET day = ?, details = ?, document = ? WHERE id = ?"_s);
        query.addBindValue(event.day.toString(Qt::ISODate));
        query.addBindValue(text(LegacyEventText::write(event).details));
        query.addBindValue(text(event.document));
        query.addBindValue(event.id);
        return query.exec();
    });
}

FileResult HistoryStore::removeEvent(qint64 id) {
    return inTransaction([&] {
        QSqlQuery query(database());
        query.prepare(u"DELETE FROM event WHERE id = ?"_s);
        query.addBindValue(id);
        return query.exec();
    });
}

FileResult HistoryStore::follow(const QList<ContractBook::IdentityMove>& moves) {
    if (moves.isEmpty() || !QFileInfo::exists(m_path))
        return FileResult::success();
    return inTransaction([&] {
        QSqlQuery query(database());
        for (const QString& table : {u"attribute"_s, u"event"_s}) {
            // The deleted first; the moved go through a negative ordinal, so that a contract
            // taking another's place never meets its rows.
            for (const ContractBook::IdentityMove& move : moves) {
                if (move.to)
                    continue;
                query.prepare(u"DELETE FROM "_s + table + kWhereIdentity);
                bindIdentity(query, move.from);
                if (!query.exec())
                    return false;
            }
            for (const ContractBook::IdentityMove& move : moves) {
                if (!move.to)
                    continue;
                query.prepare(u"UPDATE "_s + table +
                              u" SET company = ?, contract_no = ?, ordinal = ?"_s + kWhereIdentity);
                query.addBindValue(text(move.to->company));
                query.addBindValue(text(move.to->contractNo));
                query.addBindValue(-move.to->ordinal);
                bindIdentity(query, move.from);
                if (!query.exec())
                    return false;
            }
            if (!query.exec(u"UPDATE "_s + table + u" SET ordinal = -ordinal WHERE ordinal < 0"_s))
                return false;
        }
        return true;
    });
}

QList<ContractIdentity> HistoryStore::identities() {
    QList<ContractIdentity> found;
    if (!open())
        return found;
    QSqlQuery query(database());
    if (!query.exec(u"SELECT company, contract_no, ordinal FROM attribute UNION"
                    " SELECT company, contract_no, ordinal FROM event ORDER BY 1, 2, 3"_s))
        return found;
    while (query.next())
        found.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
    return found;
}

FileResult HistoryStore::assign(const ContractIdentity& from, const ContractIdentity& to) {
    return inTransaction([&] {
        QSqlQuery query(database());
        query.prepare(u"UPDATE event SET company = ?, contract_no = ?, ordinal = ?"_s +
                      kWhereIdentity);
        bindIdentity(query, to);
        bindIdentity(query, from);
        if (!query.exec())
            return false;
        query.prepare(u"INSERT OR IGNORE INTO attribute (company, contract_no, ordinal, name,"
                      " value) SELECT ?, ?, ?, name, value FROM attribute"_s +
                      kWhereIdentity);
        bindIdentity(query, to);
        bindIdentity(query, from);
        if (!query.exec())
            return false;
        query.prepare(u"DELETE FROM attribute"_s + kWhereIdentity);
        bindIdentity(query, from);
        return query.exec();
    });
}

FileResult HistoryStore::removeContract(const ContractIdentity& contract) {
    return follow({{contract, std::nullopt}});
}

// How often a backup's copy asks for the lock before it gives up.
constexpr int kCopyAttempts = 10;

FileResult HistoryStore::copyTo(const QString& target) {
    if (!QFileInfo::exists(m_path))
        return FileResult::success();
    if (!open())
        return FileResult::failure(m_problem);
    // The copy is the owner's only from its first byte; VACUUM INTO fills an empty file.
    QFile::remove(target);
    if (const FileResult made = prepareOwnerFile(target); !made)
        return made;
    QSqlQuery query(database());
    query.prepare(u"VACUUM INTO ?"_s);
    query.addBindValue(target);
    // Another program that commits again and again can hold the lock past the busy timeout
    // each time the copy asks: the copy tries again a few times before it gives up, since a
    // store that could not be copied would otherwise be saved as it lies, mid-write.
    for (int attempt = 1;; ++attempt) {
        if (query.exec())
            return FileResult::success();
        QFile::remove(target);
        const bool locked = query.lastError().nativeErrorCode() == u"5"_s ||
                            query.lastError().nativeErrorCode() == u"6"_s;
        if (!locked || attempt == kCopyAttempts)
            return FileResult::failure(
                u"Vom Verlauf wurde keine Kopie gemacht: %1"_s.arg(query.lastError().text()));
        if (const FileResult made = prepareOwnerFile(target); !made)
            return made;
    }
}

QString HistoryStore::checkCopy(const QString& path) {
    return checkFile(path, kSchemaVersion);
}
