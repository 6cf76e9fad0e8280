#include "history/HistoryCache.h"

#include "history/EventFacts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The application id in the file's header: a file of another program is never taken for ours.
constexpr int kApplicationId = 0x4b4c5631; // "KLV1"

enum LineStatus { kOk = 0, kUnreadable = 1, kNewer = 2 };

constexpr char kSchema[] = R"(
CREATE TABLE log(
    machine TEXT PRIMARY KEY, device INTEGER, inode INTEGER, size INTEGER, mtime INTEGER,
    offset INTEGER, head_size INTEGER, head_hash INTEGER, last_start INTEGER,
    last_hash INTEGER, torn_at INTEGER, last_seq INTEGER) WITHOUT ROWID;
CREATE TABLE line(
    part INTEGER NOT NULL, machine TEXT NOT NULL, offset INTEGER NOT NULL,
    status INTEGER NOT NULL, torn INTEGER, seq INTEGER, type TEXT, contract TEXT, target TEXT,
    body BLOB, reason TEXT, PRIMARY KEY(part, machine, offset)) WITHOUT ROWID;
CREATE INDEX line_contract ON line(contract) WHERE contract IS NOT NULL;
CREATE INDEX line_target ON line(target) WHERE target IS NOT NULL;
CREATE INDEX line_id ON line(machine, seq);
CREATE INDEX line_torn ON line(machine, offset) WHERE torn = 1;
CREATE TABLE folder(path TEXT NOT NULL);
)";

// Where a line is kept: the outline (what pairs histories with contracts, and every line that
// is not a fact) apart from the details (events, their corrections, attributes), so that each
// is read in one pass over its part.
enum Part { kOutlinePart = 0, kDetailPart = 1 };
int partOf(const FactFolder::Line& line) {
    return HistoryCache::isOutline(line) ? kOutlinePart : kDetailPart;
}

} // namespace

bool HistoryCache::isOutline(const FactFolder::Line& line) {
    if (!line.decoded.ok())
        return true;
    const QByteArray& type = line.decoded.fact.type;
    return type != EventFacts::kEvent && type != EventFacts::kChange &&
           type != EventFacts::kDelete && type != EventFacts::kAttribute;
}

namespace {

// The folder and any missing parents (the cache base may not exist yet), each made 0700.
bool makePrivateFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    struct stat parent {};
    if (slash > 0 && ::stat(path.left(slash).constData(), &parent) != 0 &&
        !makePrivateFolder(path.left(slash)))
        return false;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 07777) != 0700)
        ::chmod(path.constData(), 0700);
    return true;
}

// A fact's fields packed for the index: per field the key's and the value's lengths (4 bytes
// each, little-endian) and their bytes. Read back without escapes or checksum: the line was
// checked when it was read from its log.
void putLength(QByteArray& out, qsizetype size) {
    const quint32 n = quint32(size);
    const char bytes[4] = {char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff),
                           char(n >> 24)};
    out.append(bytes, 4);
}

bool takeLength(const char*& p, const char* end, qsizetype& size) {
    if (end - p < 4)
        return false;
    const auto* u = reinterpret_cast<const uchar*>(p);
    size =
        qsizetype(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
    p += 4;
    return size <= end - p;
}

QByteArray packFields(const Fact& fact) {
    QByteArray out;
    out.reserve(fact.fields.size() * 24 + 64);
    for (const Fact::Field& field : fact.fields) {
        const QByteArray value = field.value.toUtf8();
        putLength(out, field.key.size());
        out.append(field.key);
        putLength(out, value.size());
        out.append(value);
    }
    return out;
}

QByteArray columnBytes(sqlite3_stmt* statement, int column) {
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}

QString columnText(sqlite3_stmt* statement, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(statement, column)) : QString();
}

void bindText(sqlite3_stmt* statement, int column, const QByteArray& utf8) {
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

HistoryCache::HistoryCache(QString logFolder, QString cacheFolder)
    : m_logFolder(QDir::cleanPath(std::move(logFolder))), m_cacheFolder(std::move(cacheFolder)) {
    if (!m_cacheFolder.isEmpty())
        m_path = fileFor(m_logFolder, m_cacheFolder);
}

HistoryCache::~HistoryCache() {
    close();
}

QString HistoryCache::standardFolder() {
    QByteArray base = qgetenv("XDG_CACHE_HOME");
    // The base directory spec: a relative path is to be ignored.
    if (base.isEmpty() || !base.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (home.isEmpty())
            return {};
        base = home + "/.cache";
    }
    return QFile::decodeName(base) + u"/kalvenor"_s;
}

QString HistoryCache::fileFor(const QString& logFolder, const QString& cacheFolder) {
    // The data folder by its canonical path: two ways to name one folder share one index.
    const QFileInfo log(logFolder);
    QString dataFolder = QFileInfo(log.absolutePath()).canonicalFilePath();
    if (dataFolder.isEmpty())
        dataFolder = QDir::cleanPath(log.absolutePath());
    const QString canonical = dataFolder + u'/' + log.fileName();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    return cacheFolder + u"/verlauf-"_s + QString::fromLatin1(hash.toHex().left(16)) + u".sqlite"_s;
}

void HistoryCache::close() {
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool HistoryCache::fail(const QString& what) {
    m_problem = what + (m_db ? u": "_s + QString::fromUtf8(sqlite3_errmsg(m_db)) : QString());
    return false;
}

bool HistoryCache::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_problem = QString::fromUtf8(message ? message : "SQLite");
    sqlite3_free(message);
    return false;
}

sqlite3_stmt* HistoryCache::statement(const char* sql) {
    if (sqlite3_stmt* known = m_statements.value(QByteArray::fromRawData(sql, qstrlen(sql)))) {
        sqlite3_reset(known);
        sqlite3_clear_bindings(known);
        return known;
    }
    sqlite3_stmt* made = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &made, nullptr) != SQLITE_OK)
        return nullptr;
    m_statements.insert(QByteArray::fromRawData(sql, qstrlen(sql)), made);
    return made;
}

bool HistoryCache::open() {
    if (m_db)
        return true;
    m_startedEmpty = false;
    if (m_path.isEmpty() || !makePrivateFolder(QFile::encodeName(m_cacheFolder)))
        return fail(u"Kein Ordner für den Index des Verlaufs"_s);
    if (openFile(false))
        return true;
    // Damaged, of another version or of another folder: made anew from the logs.
    return remake();
}

void HistoryCache::removeFiles() {
    const QByteArray name = QFile::encodeName(m_path);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((name + suffix).constData());
}

bool HistoryCache::remake() {
    close();
    if (m_path.isEmpty())
        return false;
    removeFiles();
    m_startedEmpty = false;
    m_lastSeq.clear();
    m_torn.clear();
    if (openFile(true))
        return true;
    close();
    return false;
}

bool HistoryCache::openFile(bool fresh) {
    const QByteArray name = QFile::encodeName(m_path);
    // Made 0600 before SQLite opens it; never through a symbolic link.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(u"Der Index des Verlaufs kann nicht geöffnet werden"_s);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && (info.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    ::close(fd);
    if (!regular)
        return fail(u"Der Index des Verlaufs ist keine Datei"_s);
    if (sqlite3_open_v2(name.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail(u"Der Index des Verlaufs kann nicht geöffnet werden"_s);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 10000);
    // A cache: a transaction cut by a crash is rolled back, a lost one read again from the logs.
    if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16000;"))
        return false;

    sqlite3_stmt* check = nullptr;
    int version = -1, application = -1;
    if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        version = sqlite3_column_int(check, 0);
    sqlite3_finalize(check);
    if (sqlite3_prepare_v2(m_db, "PRAGMA application_id", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        application = sqlite3_column_int(check, 0);
    sqlite3_finalize(check);
    if (version < 0)
        return fail(u"Der Index des Verlaufs ist beschädigt"_s);

    const QByteArray folder = QFile::encodeName(m_logFolder);
    if (version == 0 && application == 0) {
        // A new file (or one SQLite sees as empty): the schema is made.
        if (!fresh && QFileInfo(m_path).size() > 0) {
            // Bytes that are no database of ours.
            sqlite3_stmt* tables = nullptr;
            int count = 0;
            if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_schema", -1, &tables,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(tables) == SQLITE_ROW)
                count = sqlite3_column_int(tables, 0);
            sqlite3_finalize(tables);
            if (count != 0)
                return fail(u"Der Index des Verlaufs ist von einem anderen Programm"_s);
        }
        const QByteArray made = "BEGIN IMMEDIATE;" + QByteArray(kSchema) +
                                "PRAGMA user_version=" + QByteArray::number(kSchemaVersion) +
                                "; PRAGMA application_id=" + QByteArray::number(kApplicationId) +
                                ";";
        if (!exec(made.constData())) {
            exec("ROLLBACK");
            return false;
        }
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO folder(path) VALUES(?)", -1, &insert, nullptr);
        bindText(insert, 1, folder);
        const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        if (!inserted || !exec("COMMIT")) {
            exec("ROLLBACK");
            return fail(u"Der Index des Verlaufs kann nicht angelegt werden"_s);
        }
        m_startedEmpty = true;
        return true;
    }
    if (version != kSchemaVersion || application != kApplicationId)
        return fail(u"Der Index des Verlaufs hat eine andere Version"_s);

    // The folder it was made for. A damaged page shows when it is read: the index is then made
    // anew (HistoryStore), rather than checked whole at every start.
    sqlite3_stmt* of = nullptr;
    QByteArray madeFor;
    if (sqlite3_prepare_v2(m_db, "SELECT path FROM folder", -1, &of, nullptr) == SQLITE_OK &&
        sqlite3_step(of) == SQLITE_ROW)
        madeFor = columnBytes(of, 0);
    sqlite3_finalize(of);
    if (madeFor != folder)
        return fail(u"Der Index des Verlaufs gehört zu einem anderen Ordner"_s);
    return true;
}

bool HistoryCache::begin() {
    return m_db && exec("BEGIN IMMEDIATE");
}

bool HistoryCache::commit() {
    return m_db && exec("COMMIT");
}

void HistoryCache::rollback() {
    if (m_db)
        exec("ROLLBACK");
}

QHash<QByteArray, FactFolder::Mark> HistoryCache::marks() {
    QHash<QByteArray, FactFolder::Mark> found;
    sqlite3_stmt* select = statement(
        "SELECT machine, device, inode, size, mtime, offset, head_size, head_hash, last_start, "
        "last_hash, torn_at, last_seq FROM log");
    if (!select)
        return found;
    while (sqlite3_step(select) == SQLITE_ROW) {
        FactFolder::Mark mark;
        mark.device = quint64(sqlite3_column_int64(select, 1));
        mark.inode = quint64(sqlite3_column_int64(select, 2));
        mark.size = sqlite3_column_int64(select, 3);
        mark.mtimeNs = sqlite3_column_int64(select, 4);
        mark.offset = sqlite3_column_int64(select, 5);
        mark.headSize = sqlite3_column_int64(select, 6);
        mark.headHash = quint64(sqlite3_column_int64(select, 7));
        mark.lastLineStart = sqlite3_column_int64(select, 8);
        mark.lastLineHash = quint64(sqlite3_column_int64(select, 9));
        mark.tornReportedAt = sqlite3_column_int64(select, 10);
        const QByteArray machine = columnBytes(select, 0);
        found.insert(machine, mark);
        m_lastSeq.insert(machine, sqlite3_column_int64(select, 11));
    }
    sqlite3_reset(select);
    // The own log's unfinished lines, which are reported again at their offset once ended.
    m_torn.clear();
    if (sqlite3_stmt* torn = statement("SELECT machine, offset FROM line WHERE torn = 1")) {
        while (sqlite3_step(torn) == SQLITE_ROW)
            m_torn.insert({columnBytes(torn, 0), sqlite3_column_int64(torn, 1)});
        sqlite3_reset(torn);
    }
    return found;
}

bool HistoryCache::setMarks(const QHash<QByteArray, FactFolder::Mark>& marks) {
    if (!m_db || !exec("DELETE FROM log"))
        return false;
    sqlite3_stmt* insert = statement("INSERT INTO log VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!insert)
        return fail(u"Index"_s);
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const FactFolder::Mark& mark = it.value();
        sqlite3_reset(insert);
        bindText(insert, 1, it.key());
        sqlite3_bind_int64(insert, 2, sqlite3_int64(mark.device));
        sqlite3_bind_int64(insert, 3, sqlite3_int64(mark.inode));
        sqlite3_bind_int64(insert, 4, mark.size);
        sqlite3_bind_int64(insert, 5, mark.mtimeNs);
        sqlite3_bind_int64(insert, 6, mark.offset);
        sqlite3_bind_int64(insert, 7, mark.headSize);
        sqlite3_bind_int64(insert, 8, sqlite3_int64(mark.headHash));
        sqlite3_bind_int64(insert, 9, mark.lastLineStart);
        sqlite3_bind_int64(insert, 10, sqlite3_int64(mark.lastLineHash));
        sqlite3_bind_int64(insert, 11, mark.tornReportedAt);
        sqlite3_bind_int64(insert, 12, m_lastSeq.value(it.key()));
        if (sqlite3_step(insert) != SQLITE_DONE)
            return fail(u"Index"_s);
    }
    sqlite3_reset(insert);
    return true;
}

bool HistoryCache::forget(const QByteArray& machine) {
    sqlite3_stmt* remove = statement("DELETE FROM line WHERE part IN (0, 1) AND machine = ?");
    if (!remove)
        return fail(u"Index"_s);
    m_lastSeq.remove(machine);
    bindText(remove, 1, machine);
    const bool done = sqlite3_step(remove) == SQLITE_DONE;
    sqlite3_reset(remove);
    return done || fail(u"Index"_s);
}

bool HistoryCache::add(const FactFolder::Line& line) {
    // An unfinished line reported before: the line it became takes its place.
    if (!m_torn.isEmpty() && m_torn.remove({line.machine, line.offset})) {
        sqlite3_stmt* remove = statement("DELETE FROM line WHERE machine = ? AND offset = ? "
                                         "AND torn = 1");
        if (!remove)
            return fail(u"Index"_s);
        bindText(remove, 1, line.machine);
        sqlite3_bind_int64(remove, 2, line.offset);
        const bool removed = sqlite3_step(remove) == SQLITE_DONE;
        sqlite3_reset(remove);
        if (!removed)
            return fail(u"Index"_s);
    }
    if (line.torn)
        m_torn.insert({line.machine, line.offset});
    sqlite3_stmt* insert = statement("INSERT OR REPLACE INTO line(part, machine, offset, status, "
                                     "torn, seq, type, contract, target, body, reason) "
                                     "VALUES(?11,?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    if (!insert)
        return fail(u"Index"_s);
    sqlite3_bind_int(insert, 11, partOf(line));
    bindText(insert, 1, line.machine);
    sqlite3_bind_int64(insert, 2, line.offset);
    sqlite3_bind_int(insert, 4, line.torn ? 1 : 0);
    if (const qint64 seq = FactLine::seqOf(line.decoded); seq > 0) {
        qint64& last = m_lastSeq[line.machine];
        last = qMax(last, seq);
    }
    const FactLine::Decoded& decoded = line.decoded;
    QByteArray body;
    switch (decoded.status) {
    case FactLine::Decoded::Status::Ok: {
        const Fact& fact = decoded.fact;
        sqlite3_bind_int(insert, 3, kOk);
        sqlite3_bind_int64(insert, 5, fact.seq);
        bindText(insert, 6, fact.type);
        QString contract = fact.value(EventFacts::kContractField);
        if (contract.isEmpty() && fact.type == EventFacts::kContract)
            contract = fact.globalId();
        if (!contract.isEmpty())
            bindText(insert, 7, contract.toUtf8());
        if (fact.has(EventFacts::kTarget))
            bindText(insert, 8, fact.value(EventFacts::kTarget).toUtf8());
        body = packFields(fact);
        break;
    }
    case FactLine::Decoded::Status::Newer:
        sqlite3_bind_int(insert, 3, kNewer);
        if (const qint64 seq = FactLine::seqOf(decoded); seq > 0)
            sqlite3_bind_int64(insert, 5, seq);
        body = decoded.raw;
        break;
    case FactLine::Decoded::Status::Unreadable:
        sqlite3_bind_int(insert, 3, kUnreadable);
        body = decoded.raw;
        bindText(insert, 10, decoded.reason.toUtf8());
        break;
    }
    sqlite3_bind_blob(insert, 9, body.constData(), int(body.size()), SQLITE_STATIC);
    const bool done = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    return done || fail(u"Index"_s);
}

bool HistoryCache::readRows(sqlite3_stmt* select, const Sink& sink) {
    // Keys and types repeat from fact to fact: their bytes are shared.
    QHash<QByteArray, QByteArray> codes;
    const auto shared = [&codes](const char* data, qsizetype size) {
        const QByteArray view = QByteArray::fromRawData(data, size);
        auto found = codes.constFind(view);
        if (found == codes.cend())
            found = codes.insert(QByteArray(data, size), QByteArray(data, size));
        return *found;
    };
    QByteArray machine;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* machineText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const int machineSize = sqlite3_column_bytes(select, 0);
        if (machine != QByteArrayView(machineText, machineSize))
            machine = QByteArray(machineText, machineSize);
        FactFolder::Line line;
        line.machine = machine;
        line.offset = sqlite3_column_int64(select, 1);
        line.torn = sqlite3_column_int(select, 3) != 0;
        const int status = sqlite3_column_int(select, 2);
        FactLine::Decoded& decoded = line.decoded;
        const auto* body = static_cast<const char*>(sqlite3_column_blob(select, 6));
        const qsizetype bodySize = sqlite3_column_bytes(select, 6);
        if (status == kOk) {
            decoded.status = FactLine::Decoded::Status::Ok;
            Fact& fact = decoded.fact;
            fact.machine = machine;
            fact.seq = sqlite3_column_int64(select, 4);
            fact.type = shared(reinterpret_cast<const char*>(sqlite3_column_text(select, 5)),
                               sqlite3_column_bytes(select, 5));
            const char* p = body;
            const char* end = body + bodySize;
            while (p && p < end) {
                qsizetype keySize = 0, valueSize = 0;
                if (!takeLength(p, end, keySize))
                    return fail(u"Der Index des Verlaufs ist beschädigt"_s);
                const QByteArray key = shared(p, keySize);
                p += keySize;
                if (!takeLength(p, end, valueSize))
                    return fail(u"Der Index des Verlaufs ist beschädigt"_s);
                fact.fields.append({key, QString::fromUtf8(p, valueSize)});
                p += valueSize;
            }
        } else {
            decoded.status = status == kNewer ? FactLine::Decoded::Status::Newer
                                              : FactLine::Decoded::Status::Unreadable;
            decoded.raw = body ? QByteArray(body, bodySize) : QByteArray();
            decoded.reason = columnText(select, 7);
        }
        sink(std::move(line));
    }
    sqlite3_reset(select);
    return step == SQLITE_DONE || fail(u"Der Index des Verlaufs kann nicht gelesen werden"_s);
}

bool HistoryCache::read(Part part, const Sink& sink) {
    if (!m_db)
        return false;
    static const QByteArray columns =
        "SELECT machine, offset, status, torn, seq, type, body, reason FROM line";
    // The outline first, then the details: what they say does not depend on that order.
    static const QByteArray all = columns + " ORDER BY part, machine, offset";
    static const QByteArray outline = columns + " WHERE part = 0 ORDER BY part, machine, offset";
    static const QByteArray details = columns + " WHERE part = 1 ORDER BY part, machine, offset";
    const QByteArray& sql = part == Part::All ? all : part == Part::Outline ? outline : details;
    sqlite3_stmt* select = statement(sql.constData());
    return select ? readRows(select, sink) : fail(u"Index"_s);
}

bool HistoryCache::readOf(const QStringList& histories, const Sink& sink) {
    if (!m_db)
        return false;
    // The histories' events and attributes, and the corrections naming their events.
    sqlite3_stmt* select = statement(
        "SELECT machine, offset, status, torn, seq, type, body, reason FROM line "
        "WHERE status = 0 AND type IN ('event','attr') AND contract = ?1 "
        "UNION ALL SELECT l.machine, l.offset, l.status, l.torn, l.seq, l.type, l.body, l.reason "
        "FROM line e JOIN line l ON l.target = e.machine || ':' || e.seq "
        "WHERE e.contract = ?1 AND e.type = 'event' AND l.status = 0 "
        "AND l.type IN ('change','delete')");
    if (!select)
        return fail(u"Index"_s);
    for (const QString& history : histories) {
        sqlite3_reset(select);
        bindText(select, 1, history.toUtf8());
        if (!readRows(select, sink))
            return false;
    }
    return true;
}

QHash<QByteArray, qint64> HistoryCache::lastSeqs() const {
    return m_lastSeq;
}

qint64 HistoryCache::lineCount() {
    sqlite3_stmt* select = statement("SELECT count(*) FROM line");
    qint64 count = 0;
    if (select && sqlite3_step(select) == SQLITE_ROW)
        count = sqlite3_column_int64(select, 0);
    if (select)
        sqlite3_reset(select);
    return count;
}
