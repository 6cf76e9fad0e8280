#include "history/HistoryStore.h"

#include "book/ContractMatch.h"
#include "common/TextHelpers.h"
#include "history/EventFacts.h"
#include "history/HistoryCache.h"
#include "history/LegacyStore.h"
#include "history/facts/FactFolder.h"
#include "history/facts/FactLine.h"
#include "history/facts/FactLog.h"
#include "model/ContractRecord.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Another machine's appends are looked for this often: a folder watch misses appends.
constexpr int kPollMs = 2000;

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString symbolicLinkProblem(const QString& path) {
    return u"Die Verlaufsdatei \"%1\" ist eine symbolische Verknüpfung. Kalvenor öffnet sie "
           "nicht; der Verlauf der Verträge ist ausgeschaltet."_s.arg(
               QDir::toNativeSeparators(path));
}

QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

HistoryStore::HistoryStore(QString path, QObject* parent, Access access)
    : QObject(parent), m_path(std::move(path)), m_access(access),
      m_cacheFolder(HistoryCache::standardFolder()) {
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &HistoryStore::refresh);
}

HistoryStore::~HistoryStore() = default;

QString HistoryStore::logFolder() const {
    return QFileInfo(m_path).absolutePath() + u'/' + logFolderName();
}

bool HistoryStore::fail(const QString& problem) {
    m_open = false;
    m_problem = problem;
    if (problem != std::exchange(m_told, problem))
        emit failed(problem);
    return false;
}

bool HistoryStore::hasRecords() const {
    return QFileInfo::exists(logFolder()) || QFileInfo::exists(m_path);
}

bool HistoryStore::open() {
    if (m_open)
        return true;
    const QFileInfo folder(logFolder());
    if (folder.isSymLink())
        return fail(symbolicLinkProblem(folder.filePath()));
    if (folder.exists() && !folder.isDir())
        return fail(u"Der Verlaufsordner \"%1\" ist kein Ordner. Der Verlauf der Verträge ist "
                    "ausgeschaltet."_s.arg(QDir::toNativeSeparators(folder.filePath())));
    m_log = std::make_unique<FactLog>(logFolder());
    if (!m_cacheFolder.isEmpty() && !m_cache)
        m_cache = std::make_unique<HistoryCache>(logFolder(), m_cacheFolder);
    m_allDetails = !m_onDemand;
    // A reader never appends: it needs no machine id of its own.
    if (m_access == Access::Write) {
        // The logs are read once the machine id is known, and the own log is not read again
        // for its numbers.
        bool built = false;
        const FactLog::Reader known =
            [this, &built](const QByteArray& machine) -> std::optional<FactLog::Known> {
            built = rebuild();
            const auto mark = m_folder ? m_folder->marks().constFind(machine)
                                       : QHash<QByteArray, FactFolder::Mark>::const_iterator();
            if (!built || mark == m_folder->marks().cend() || mark->size < 0)
                return std::nullopt;
            return FactLog::Known{mark->device, mark->inode, mark->size,
                                  m_lastSeqs.value(machine)};
        };
        if (const FileResult opened = m_log->open(known); !opened)
            return fail(opened.error);
        if (!m_log->notice().isEmpty())
            m_notices.append(m_log->notice());
        if (!built && !rebuild())
            return false;
    } else if (!rebuild()) {
        return false;
    }
    m_open = true;
    m_problem.clear();
    takeOverVersion1();
    rebind();
    return true;
}

void HistoryStore::forgetIndex() {
    m_index.clear();
    m_detailed.clear();
    m_lastSeqs.clear();
    m_folder = std::make_unique<FactFolder>(logFolder());
    if (m_log)
        m_folder->setOwnMachine(m_log->machine());
}

bool HistoryStore::rebuild() {
    if (m_cache && (m_cache->isOpen() || m_cache->open())) {
        Through through = rebuildThroughCache();
        // An index that cannot be read or written (damaged since it was opened) is made anew;
        // failing that, the logs are read alone.
        if (through == Through::CacheUnusable && m_cache->remake())
            through = rebuildThroughCache();
        if (through == Through::Done || through == Through::Failed)
            return through == Through::Done;
        m_cache.reset();
    }
    return rebuildFromLogs();
}

bool HistoryStore::rebuildFromLogs() {
    forgetIndex();
    // Each line is folded as it is read: the logs' lines are never held all at once.
    FactFolder::Sink sink;
    sink.line = [this](FactFolder::Line&& line) {
        qint64& last = m_lastSeqs[line.machine];
        last = qMax(last, FactLine::seqOf(line.decoded));
        m_index.take(line);
    };
    const FactFolder::News news = m_folder->readNew(sink);
    if (!news.problems.isEmpty())
        return fail(news.problems.constFirst().error);
    m_allDetails = true;
    m_index.orderAll();
    return true;
}

HistoryStore::Through HistoryStore::rebuildThroughCache() {
    forgetIndex();
    // Another program's long update (or a lock that is never given back): the logs are read
    // alone this time, and the index is left as it is.
    if (!m_cache->begin())
        return Through::Busy;
    // The index is brought up to date first: what was appended since it was last read, and the
    // logs that were replaced or shortened read again from their start.
    const QHash<QByteArray, FactFolder::Mark> marks = m_cache->marks();
    m_folder->setMarks(marks);
    bool written = true;
    // An index begun empty holds only what is read now: the lines are folded as they come,
    // not read back.
    const bool foldWhileReading = m_cache->startedEmpty() && marks.isEmpty();
    FactFolder::Sink sink;
    sink.reset = [&](const QByteArray& machine) { written = written && m_cache->forget(machine); };
    sink.line = [&](FactFolder::Line&& line) {
        written = written && m_cache->add(line);
        if (foldWhileReading && (!m_onDemand || HistoryCache::isOutline(line)))
            m_index.take(line);
    };
    const FactFolder::News news = m_folder->readNew(sink);
    if (!news.problems.isEmpty()) {
        m_cache->rollback();
        fail(news.problems.constFirst().error);
        return Through::Failed;
    }
    for (const QByteArray& machine : news.gone)
        written = written && m_cache->forget(machine);
    // Nothing new: nothing written, so that a start leaves the file as it was.
    if (m_folder->marks() != marks)
        written = written && m_cache->setMarks(m_folder->marks());
    // Then folded from the index, in the logs' order.
    const auto fold = [this](FactFolder::Line&& line) { m_index.take(line); };
    if (!foldWhileReading)
        written = written && m_cache->read(m_onDemand ? HistoryCache::Part::Outline
                                                      : HistoryCache::Part::All,
                                           fold);
    if (written)
        m_lastSeqs = m_cache->lastSeqs();
    if (!written || !m_cache->commit()) {
        m_cache->rollback();
        return Through::CacheUnusable;
    }
    m_index.orderUnreadable();
    m_allDetails = !m_onDemand;
    if (m_allDetails)
        m_index.orderAll();
    return Through::Done;
}

void HistoryStore::foldDetailsOf(const QStringList& histories) {
    if (m_allDetails)
        return;
    QStringList wanted;
    for (const QString& id : histories) {
        for (const QString& history : m_index.historiesOf(m_index.ownerOf(id))) {
            if (!m_detailed.contains(history) && !wanted.contains(history))
                wanted.append(history);
        }
    }
    if (wanted.isEmpty())
        return;
    const auto fold = [this](FactFolder::Line&& line) { m_index.take(line); };
    if (!m_cache || !m_cache->readOf(wanted, fold))
        return foldAllDetails();
    for (const QString& history : std::as_const(wanted))
        m_detailed.insert(history);
    m_index.orderUnreadable();
}

void HistoryStore::foldAllDetails() {
    if (m_allDetails)
        return;
    const auto fold = [this](FactFolder::Line&& line) { m_index.take(line); };
    if (!m_cache || !m_cache->read(HistoryCache::Part::Details, fold)) {
        // The index failed under way: everything read anew from the logs.
        m_cache.reset();
        rebuildFromLogs();
        rebind();
        return;
    }
    m_allDetails = true;
    m_index.orderUnreadable();
    m_index.orderAll();
}

bool HistoryStore::readNew() {
    const bool cached = m_cache && m_cache->isOpen() && m_cache->begin();
    const QHash<QByteArray, FactFolder::Mark> marks = m_folder->marks();
    FactFolder::News news = m_folder->readNew();
    if (cached) {
        bool written = true;
        for (const QByteArray& machine : news.reset + news.gone)
            written = written && m_cache->forget(machine);
        for (const FactFolder::Line& line : std::as_const(news.lines))
            written = written && m_cache->add(line);
        if (news.changed() || m_folder->marks() != marks)
            written = written && m_cache->setMarks(m_folder->marks());
        if (!written || !m_cache->commit()) {
            m_cache->rollback();
            m_cache.reset();
        }
    }
    if (!news.reset.isEmpty() || !news.gone.isEmpty()) {
        // A log was replaced, shortened or removed (a restore, a sync tool): all read anew.
        rebuild();
        return true;
    }
    for (const FactFolder::Line& line : news.lines) {
        qint64& last = m_lastSeqs[line.machine];
        last = qMax(last, FactLine::seqOf(line.decoded));
        m_index.take(line);
    }
    return news.changed();
}

void HistoryStore::refresh() {
    if (!m_open || m_batchDepth > 0)
        return;
    if (readNew()) {
        rebind();
        emit changed();
    }
}

void HistoryStore::watch() {
    // Without a data folder there is nothing to follow (the start said why).
    if (m_watcher || !QFileInfo(QFileInfo(m_path).absolutePath()).isDir() || !open())
        return;
    m_watcher = new QFileSystemWatcher(this);
    const auto followFolder = [this] {
        if (QFileInfo(logFolder()).isDir() && !m_watcher->directories().contains(logFolder()))
            m_watcher->addPath(logFolder());
        for (const QFileInfo& log : QDir(logFolder()).entryInfoList({u"*.log"_s}, QDir::Files)) {
            if (!m_watcher->files().contains(log.filePath()))
                m_watcher->addPath(log.filePath());
        }
    };
    followFolder();
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this, followFolder] {
        followFolder();
        refresh();
    });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &HistoryStore::refresh);
    m_poll.start();
}

void HistoryStore::takeOverVersion1() {
    const QFileInfo store(m_path);
    if (!store.exists() || store.size() == 0)
        return;
    if (store.isSymLink() || !store.isFile()) {
        m_notices.append(store.isSymLink() ? symbolicLinkProblem(m_path)
                                           : u"Die Verlaufsdatei \"%1\" ist keine Datei; "
                                             "Kalvenor übernimmt sie nicht."_s.arg(
                                                 QDir::toNativeSeparators(m_path)));
        return;
    }
    const QString hash = sha256Of(m_path);
    if (hash.isEmpty() || m_index.migrated(hash)) {
        if (!hash.isEmpty() && m_access == Access::Write)
            QFile::rename(m_path, m_path + u".v1"_s);
        return;
    }
    const LegacyStore::Contents old = LegacyStore::read(m_path);
    if (!old.problem.isEmpty()) {
        m_notices.append(old.problem);
        return;
    }
    // Every row of the old store becomes a fact of this machine's log; read-only, the same
    // facts stay in memory.
    ++m_batchDepth;
    Fact migrated(EventFacts::kMigrated);
    migrated.set("sha256", hash);
    migrated.set("rows", QString::number(old.rows));
    record(migrated);
    for (const LegacyStore::Contract& contract : old.contracts) {
        const QString id = historyFor(contract.identity);
        for (const auto& [name, value] : contract.attributes.asKeyValueRange()) {
            Fact attribute(EventFacts::kAttribute);
            attribute.set(EventFacts::kContractField, id);
            attribute.set("name", EventFacts::attributeCode(name));
            attribute.set("value", EventFacts::valueToLog(name, value));
            if (!EventFacts::attributeCode(name).isEmpty())
                record(attribute);
        }
        for (const ContractEvent& event : contract.events) {
            Fact fact(EventFacts::kEvent);
            fact.set(EventFacts::kContractField, id);
            EventFacts::putEvent(fact, event);
            record(fact);
        }
    }
    --m_batchDepth;
    if (m_access == Access::ReadOnly) {
        m_pending.clear();
        return;
    }
    if (const FileResult committed = commit(); !committed) {
        m_notices.append(committed.error);
        return;
    }
    QFile::rename(m_path, m_path + u".v1"_s);
    if (!old.unreadable.isEmpty())
        m_notices.append(u"%1 Einträge der alten Verlaufsdatei waren nicht lesbar und stehen "
                         "mit ihrem Text als Notiz im Verlauf."_s.arg(old.unreadable.size()));
}

QString HistoryStore::checkCopy(const QString& path) {
    return LegacyStore::read(path).problem;
}

QString HistoryStore::checkRestored(const QString& name, const QString& path) {
    if (name == fileName())
        return checkCopy(path);
    const QString prefix = logFolderName() + u'/';
    if (!name.startsWith(prefix))
        return {};
    const QString logName = name.mid(prefix.size());
    const QByteArray machine = logName.chopped(qMin<qsizetype>(4, logName.size())).toLatin1();
    if (!logName.endsWith(u".log"_s) || !Fact::isMachineId(machine))
        return u"„%1“ ist kein Verlauf eines Rechners."_s.arg(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.readAll();
    // A line that cannot be read is shown and ignored once restored, as any other; but a file
    // without a single line of facts is no log.
    qsizetype start = 0;
    qsizetype facts = 0;
    FactLine::Decoder decoder;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0;
         start = end + 1, end = bytes.indexOf('\n', start)) {
        facts += decoder.decode(QByteArrayView(bytes).sliced(start, end - start), machine).status !=
                 FactLine::Decoded::Status::Unreadable;
    }
    if (!bytes.isEmpty() && facts == 0)
        return u"„%1“ enthält keine lesbare Zeile des Verlaufs."_s.arg(name);
    return {};
}

QString HistoryStore::newFactId() const {
    if (m_access == Access::ReadOnly)
        return QString(32, u'0') + u':' + QString::number(m_pendingSeq + 1);
    return QString::fromLatin1(m_log->machine()) + u':' +
           QString::number(m_log->nextSeq() + m_pending.size());
}

void HistoryStore::record(Fact fact) {
    fact.set(EventFacts::kAt, nowText());
    if (m_access == Access::ReadOnly) {
        // Held in memory only (an old store read as its take-over would): a machine of its own.
        fact.machine = QByteArray(32, '0');
        fact.seq = ++m_pendingSeq;
    } else {
        fact.machine = m_log->machine();
        fact.seq = m_log->nextSeq() + m_pending.size();
    }
    m_index.add(fact, m_log->path(), -1);
    m_pending.append(fact);
}

FileResult HistoryStore::commit() {
    QList<Fact> facts = std::exchange(m_pending, {});
    const bool failed = std::exchange(m_batchFailed, false);
    if (facts.isEmpty() && !failed)
        return FileResult::success();
    if (failed || m_access == Access::ReadOnly) {
        rebuild();
        rebind();
        return FileResult::failure(u"Der Verlauf wurde nicht gespeichert."_s);
    }
    const FactLog::Appended appended = m_log->append(facts);
    // What was just written is read back like any other machine's facts: the index is the
    // logs' as they lie on disk.
    if (!appended.result) {
        rebuild();
        rebind();
        return FileResult::failure(
            u"Der Verlauf wurde nicht gespeichert: %1"_s.arg(appended.result.error));
    }
    // The facts were recorded in the index under the numbers they were to get; a log that
    // numbered them otherwise (a new machine id) is read anew.
    QStringList expected;
    for (const Fact& fact : std::as_const(facts))
        expected.append(fact.globalId());
    if (appended.ids != expected)
        rebuild();
    else
        readNew();
    rebind();
    emit changed();
    return FileResult::success();
}

FileResult HistoryStore::inOneTransaction(const std::function<bool()>& writes) {
    if (!open())
        return FileResult::failure(m_problem);
    if (m_access == Access::ReadOnly)
        return FileResult::failure(u"Der Verlauf ist nur zum Lesen geöffnet."_s);
    ++m_batchDepth;
    const bool done = writes();
    --m_batchDepth;
    if (!done)
        m_batchFailed = true;
    if (m_batchDepth > 0)
        return done ? FileResult::success()
                    : FileResult::failure(u"Der Verlauf wurde nicht gespeichert."_s);
    return commit();
}

// ---- Contracts and their histories ----

void HistoryStore::setLines(const LineStore& lines) {
    m_lines = lines;
    if (m_open)
        rebind();
}

void HistoryStore::followBook(ContractBook& book) {
    setLines(book.lines());
    // The book's lines are already the new ones when it tells what it stored.
    connect(&book, &ContractBook::lineStored, this,
            [this, &book](const QString& before, const QString& after) {
                m_lines = book.lines();
                recordStoredLine(before, after);
            });
    connect(&book, &ContractBook::changed, this, [this, &book] { setLines(book.lines()); });
    connect(&book, &ContractBook::loaded, this, [this, &book] { setLines(book.lines()); });
}

void HistoryStore::rebind() {
    m_historiesOfKey.clear();
    m_orphanIds.clear();
    // The histories in the order they were made: equal lines are paired in that order, and
    // histories without a contract listed so.
    QList<const FactIndex::Contract*> histories;
    for (const FactIndex::Contract& contract : m_index.contracts()) {
        if (!contract.gone && contract.joinedTo.isEmpty() && !contract.lineStamp.at.isEmpty())
            histories.append(&contract);
    }
    // Each id taken apart once, not at every comparison.
    struct Made {
        std::optional<GlobalId> id;
        const FactIndex::Contract* contract;
    };
    QList<Made> made;
    made.reserve(histories.size());
    for (const FactIndex::Contract* contract : std::as_const(histories))
        made.append({GlobalId::parse(contract->id), contract});
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        if (a.id && b.id)
            return std::tie(a.id->machine, a.id->seq) < std::tie(b.id->machine, b.id->seq);
        return a.contract->id < b.contract->id;
    });
    for (qsizetype i = 0; i < made.size(); ++i)
        histories[i] = made[i].contract;
    QList<ContractMatch::Recorded> recorded;
    QStringList ids;
    for (const FactIndex::Contract* contract : std::as_const(histories)) {
        recorded.append({contract->machine, contract->line});
        ids.append(contract->id);
    }
    if (!m_lines) {
        // No contract file given: histories are found by what they recorded of the contract.
        for (const FactIndex::Contract& contract : m_index.contracts()) {
            if (!contract.gone && contract.joinedTo.isEmpty())
                m_historiesOfKey[contract.identityKey].append(contract.id);
        }
        return;
    }
    const QStringList lines = m_lines->lines();
    QList<bool> seenBefore;
    QStringList hashes;
    for (const QString& line : lines) {
        hashes.append(EventFacts::lineHash(line));
        seenBefore.append(m_index.seenLines().contains(hashes.constLast()));
    }
    const ContractMatch::Result match = ContractMatch::match(recorded, lines, seenBefore);
    // Each line's identity, walked once.
    QStringList keyOfLine;
    keyOfLine.reserve(lines.size());
    ContractIdentities identities;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        keyOfLine.append(identities.nextOfLine(lines[line]).key());
        for (qsizetype index : match.ofLine[line])
            m_historiesOfKey[keyOfLine.constLast()].append(ids[index]);
    }
    // A history recorded while no contract file was given names no line: it goes with the
    // line of its company, number and ordinal, and names that line from then on.
    QList<std::pair<qsizetype, qsizetype>> anchored; // (line, history)
    QHash<QString, qsizetype> lineOfKey;
    for (qsizetype line = 0; line < lines.size() && !match.unmatched.isEmpty(); ++line)
        lineOfKey.insert(keyOfLine[line], line);
    for (qsizetype index : match.unmatched) {
        const FactIndex::Contract* contract = histories[index];
        const auto line = lineOfKey.constFind(contract->identityKey);
        if (contract->line.isEmpty() && line != lineOfKey.cend() && match.ofLine[*line].isEmpty()) {
            m_historiesOfKey[contract->identityKey].append(ids[index]);
            anchored.append({*line, index});
        } else {
            m_orphanIds.append(ids[index]);
        }
    }
    if (m_access != Access::Write || m_batchDepth > 0 || m_reanchoring || ids.isEmpty())
        return;
    // A line changed outside Kalvenor in one field: its history names it as it is now, so that
    // a second change still finds it. And the file's lines as seen now, once there are
    // histories to keep apart.
    hashes.sort();
    hashes.removeDuplicates();
    const bool seenChanged = QSet<QString>(hashes.cbegin(), hashes.cend()) != m_index.seenLines();
    for (qsizetype line : match.changedLines) {
        for (qsizetype index : match.ofLine[line])
            anchored.append({line, index});
    }
    if (anchored.isEmpty() && !seenChanged)
        return;
    m_reanchoring = true;
    ++m_batchDepth;
    for (const auto& [line, index] : std::as_const(anchored))
        recordLineOf(ids[index], lines[line]);
    if (seenChanged) {
        Fact seen(EventFacts::kSeen);
        seen.set("lines", hashes.join(u','));
        record(seen);
    }
    --m_batchDepth;
    commit();
    m_reanchoring = false;
}

void HistoryStore::recordLineOf(const QString& history, const QString& line) {
    const ContractRecord fields = ContractRecord::fromLine(line);
    Fact fact(EventFacts::kContract);
    fact.set(EventFacts::kContractField, history);
    fact.set("company", TrimText(fields[ContractField::Company]));
    fact.set("number", TrimText(fields[ContractField::ContractNo]));
    fact.set("line", line);
    record(fact);
}

void HistoryStore::recordStoredLine(const QString& before, const QString& after) {
    if (!open() || m_access == Access::ReadOnly)
        return;
    // The histories the line carried before the save.
    QStringList carried;
    for (const FactIndex::Contract& contract : m_index.contracts()) {
        if (!contract.gone && contract.joinedTo.isEmpty() && contract.line == before)
            carried.append(contract.id);
    }
    if (carried.isEmpty())
        return;
    inOneTransaction([&] {
        for (const QString& id : std::as_const(carried))
            recordLineOf(id, after);
        return true;
    });
}

QStringList HistoryStore::historiesOf(const ContractIdentity& contract) const {
    return m_historiesOfKey.value(contract.key());
}

QString HistoryStore::historyFor(const ContractIdentity& contract) {
    if (const QStringList ids = historiesOf(contract); !ids.isEmpty())
        return ids.constFirst();
    QString line;
    if (m_lines) {
        if (const std::optional<qsizetype> index = findIdentity(*m_lines, contract))
            line = m_lines->line(*index);
    }
    const QString id = newFactId();
    Fact fact(EventFacts::kContract);
    fact.set("company", contract.company);
    fact.set("number", contract.contractNo);
    fact.set("ordinal", QString::number(contract.ordinal));
    fact.set("line", line);
    record(fact);
    m_historiesOfKey[contract.key()].append(id);
    return id;
}

// ---- Reading ----

std::optional<QString> HistoryStore::attribute(const ContractIdentity& contract,
                                               const QString& name) {
    if (!open())
        return std::nullopt;
    const QString code = EventFacts::attributeCode(name);
    foldDetailsOf(historiesOf(contract));
    for (const QString& id : historiesOf(contract)) {
        if (const std::optional<QString> value = m_index.attribute(id, code))
            return EventFacts::valueFromLog(code, *value);
    }
    return std::nullopt;
}

QHash<QString, QString> HistoryStore::attributeOfAll(const QString& name) {
    QHash<QString, QString> found;
    if (!open())
        return found;
    foldAllDetails();
    const QString code = EventFacts::attributeCode(name);
    for (const auto& [key, ids] : m_historiesOfKey.asKeyValueRange()) {
        for (const QString& id : ids) {
            if (const std::optional<QString> value = m_index.attribute(id, code)) {
                found.insert(key, EventFacts::valueFromLog(code, *value));
                break;
            }
        }
    }
    return found;
}

bool HistoryStore::holdsAny(const QString& company, const QString& contractNo) {
    if (!open())
        return false;
    const QString prefix = ContractIdentity{company, contractNo, 1}.key().chopped(1);
    for (auto it = m_historiesOfKey.cbegin(); it != m_historiesOfKey.cend(); ++it) {
        if (it.key().startsWith(prefix) && !it.value().isEmpty())
            return true;
    }
    return false;
}

QList<HistoryStore::Event> HistoryStore::events(const ContractIdentity& contract) {
    QList<Event> found;
    if (!open())
        return found;
    const QStringList ids = historiesOf(contract);
    foldDetailsOf(ids);
    for (const QString& id : ids)
        found.append(m_index.events(id));
    if (ids.size() > 1) {
        std::stable_sort(found.begin(), found.end(), [](const Event& a, const Event& b) {
            return a.day != b.day ? a.day < b.day : a.id < b.id;
        });
    }
    std::reverse(found.begin(), found.end());
    return found;
}

HistoryStore::Newest HistoryStore::newestEvents(const ContractIdentity& contract, qsizetype limit) {
    Newest newest;
    if (!open())
        return newest;
    const QStringList ids = historiesOf(contract);
    foldDetailsOf(ids);
    for (const QString& id : ids) {
        Newest of = m_index.newestEvents(id, limit);
        newest.count += of.count;
        newest.events.append(std::move(of.events));
    }
    if (ids.size() > 1) {
        std::stable_sort(newest.events.begin(), newest.events.end(),
                         [](const Event& a, const Event& b) {
                             return a.day != b.day ? a.day > b.day : a.id > b.id;
                         });
        if (newest.events.size() > limit)
            newest.events.resize(std::max<qsizetype>(limit, 0));
    }
    return newest;
}

QStringList HistoryStore::unreadableOf(const ContractIdentity& contract) {
    QStringList reasons;
    if (!open())
        return reasons;
    const QStringList ids = historiesOf(contract);
    // An event whose fields cannot be read is listed once its contract's facts are folded.
    foldDetailsOf(ids);
    for (const FactIndex::Unreadable& line : m_index.unreadable()) {
        if (!ids.contains(m_index.ownerOf(line.contract)))
            continue;
        reasons.append(line.newer ? u"von einer neueren Version: "_s + line.reason
                                  : u"nicht lesbar: "_s + line.reason);
    }
    return reasons;
}

namespace {

ContractLaw::Facts factsOf(const FactIndex& index, const QStringList& ids,
                           HistoryStore::Course course) {
    ContractLaw::Facts facts;
    for (const QString& id : ids) {
        for (const auto& [code, value] : index.attributes(id).asKeyValueRange())
            facts.setAttribute(EventFacts::attributeName(code),
                               EventFacts::valueFromLog(code, value));
        for (const ContractEvent& event : index.events(id, {EventKind::PriceLetter})) {
            if (const auto letter = ContractLaw::PriceLetter::of(event))
                facts.priceLetters.append(*letter);
        }
        facts.course.append(course == HistoryStore::Course::State
                                ? index.eventsSince(id, ContractLife::stateKinds(),
                                                    {EventKind::Sent, EventKind::Refused})
                                : index.events(id, ContractLife::courseKinds()));
    }
    return facts;
}

} // namespace

ContractLaw::Facts HistoryStore::lawFacts(const ContractIdentity& contract,
                                          const QString& contractType, Course course) {
    ContractLaw::Facts facts;
    if (open()) {
        foldDetailsOf(historiesOf(contract));
        facts = factsOf(m_index, historiesOf(contract), course);
    }
    if (!facts.form) {
        facts.form = ContractLaw::suggestedForm(contractType);
        facts.formConfirmed = false;
    }
    return facts;
}

ContractLaw::FactsByKey HistoryStore::lawFactsOfAll(Course course) {
    ContractLaw::FactsByKey all;
    if (!open())
        return all;
    foldAllDetails();
    for (const auto& [key, ids] : m_historiesOfKey.asKeyValueRange())
        all.insert(key, factsOf(m_index, ids, course));
    return all;
}

QList<ContractIdentity> HistoryStore::identities() {
    QList<ContractIdentity> found;
    if (!open() || !m_lines)
        return found;
    ContractIdentities walk;
    for (qsizetype line = 0; line < m_lines->count(); ++line) {
        const ContractIdentity identity = walk.nextOfLine(m_lines->line(line));
        if (!historiesOf(identity).isEmpty())
            found.append(identity);
    }
    return found;
}

QList<HistoryStore::Orphan> HistoryStore::orphans() {
    QList<Orphan> found;
    if (!open())
        return found;
    for (const QString& id : std::as_const(m_orphanIds)) {
        const FactIndex::Contract* contract = m_index.contract(id);
        if (contract)
            found.append({id, contract->company, contract->number});
    }
    return found;
}

// ---- Writing ----

FileResult HistoryStore::setAttribute(const ContractIdentity& contract, const QString& name,
                                      const QString& value) {
    return inOneTransaction([&] {
        const QString code = EventFacts::attributeCode(name);
        if (code.isEmpty())
            return false;
        const QString now = attribute(contract, name).value_or(QString());
        if (now == value || (value.isEmpty() && historiesOf(contract).isEmpty()))
            return true;
        Fact fact(EventFacts::kAttribute);
        fact.set(EventFacts::kContractField, historyFor(contract));
        fact.set("name", code);
        fact.set("value", EventFacts::valueToLog(name, value));
        record(fact);
        return true;
    });
}

FileResult HistoryStore::setAttributes(const QString& name,
                                       const QList<std::pair<ContractIdentity, QString>>& values) {
    if (values.isEmpty())
        return FileResult::success();
    return inOneTransaction([&] {
        for (const auto& [contract, value] : values) {
            if (!setAttribute(contract, name, value))
                return false;
        }
        return true;
    });
}

FileResult HistoryStore::setLawFacts(const ContractIdentity& contract,
                                     const ContractLaw::Facts& facts) {
    const QHash<QString, QString> values = facts.attributes();
    return inOneTransaction([&] {
        for (const QString& name : ContractLaw::attributeNames()) {
            if (!setAttribute(contract, name, values.value(name)))
                return false;
        }
        return true;
    });
}

FileResult HistoryStore::setLawFactsOfMany(
    const QList<std::pair<ContractIdentity, ContractLaw::Facts>>& facts) {
    if (facts.isEmpty())
        return FileResult::success();
    return inOneTransaction([&] {
        for (const auto& [contract, law] : facts) {
            if (!setLawFacts(contract, law))
                return false;
            for (const Event& event : law.course) {
                if (!addEvent(contract, event))
                    return false;
            }
            for (const ContractLaw::PriceLetter& letter : law.priceLetters) {
                if (!addEvent(contract, letter.event()))
                    return false;
            }
        }
        return true;
    });
}

FileResult HistoryStore::addEvent(const ContractIdentity& contract, const Event& event) {
    return inOneTransaction([&] {
        if (!event.day.isValid())
            return false;
        Fact fact(EventFacts::kEvent);
        fact.set(EventFacts::kContractField, historyFor(contract));
        EventFacts::putEvent(fact, event);
        record(fact);
        return true;
    });
}

FileResult HistoryStore::updateEvent(const Event& event) {
    return inOneTransaction([&] {
        const QString target = m_index.eventFact(event.id);
        // The event must still be the one the caller read: the logs may have been read anew.
        const std::optional<ContractEvent> now = m_index.event(target);
        if (target.isEmpty() || !now || now->kind != event.kind || !event.day.isValid())
            return false;
        Fact fact(EventFacts::kChange);
        fact.set(EventFacts::kTarget, target);
        EventFacts::putEvent(fact, event);
        record(fact);
        return true;
    });
}

FileResult HistoryStore::removeEvent(qint64 id) {
    return inOneTransaction([&] {
        const QString target = m_index.eventFact(id);
        if (target.isEmpty())
            return false;
        Fact fact(EventFacts::kDelete);
        fact.set(EventFacts::kTarget, target);
        record(fact);
        return true;
    });
}

FileResult HistoryStore::follow(const QList<ContractBook::IdentityMove>& moves) {
    QStringList closed;
    for (const ContractBook::IdentityMove& move : moves) {
        if (!move.to)
            closed.append(historiesOf(move.from));
    }
    if (closed.isEmpty())
        return FileResult::success();
    return inOneTransaction([&] {
        for (const QString& id : std::as_const(closed)) {
            Fact fact(EventFacts::kGone);
            fact.set(EventFacts::kContractField, id);
            record(fact);
        }
        return true;
    });
}

FileResult HistoryStore::removeContract(const ContractIdentity& contract) {
    return follow({{contract, std::nullopt}});
}

FileResult HistoryStore::assign(const Orphan& orphan, const ContractIdentity& to) {
    return inOneTransaction([&] {
        Fact fact(EventFacts::kJoin);
        fact.set(EventFacts::kContractField, orphan.id);
        fact.set("to", historyFor(to));
        record(fact);
        return true;
    });
}

FileResult HistoryStore::removeOrphan(const Orphan& orphan) {
    return inOneTransaction([&] {
        Fact fact(EventFacts::kGone);
        fact.set(EventFacts::kContractField, orphan.id);
        record(fact);
        return true;
    });
}

HistoryStore::Completion
HistoryStore::completeLawFacts(const QList<std::pair<ContractIdentity, ContractLaw::Facts>>& rows) {
    Completion completion;
    if (rows.isEmpty())
        return completion;
    completion.result = inOneTransaction([&] {
        for (const auto& [contract, given] : rows) {
            bool added = false;
            bool differs = false;
            QList<std::pair<QString, QString>> missing;
            for (const auto& [name, value] : given.attributes().asKeyValueRange()) {
                const std::optional<QString> recorded = attribute(contract, name);
                if (!recorded)
                    missing.append({name, value});
                else if (*recorded != value)
                    differs = true;
            }
            QList<ContractEvent> state;
            QList<QDate> lettersHeld; // by the letter's date
            for (const ContractEvent& event : events(contract)) {
                if (ContractLife::stateKinds().contains(event.kind))
                    state.append(event);
                else if (const auto letter = ContractLaw::PriceLetter::of(event))
                    lettersHeld.append(letter->date());
            }
            // A price letter the contract does not hold yet is added: letters add up, they never
            // make a row differ.
            QList<ContractEvent> letters;
            for (const ContractLaw::PriceLetter& letter : given.priceLetters) {
                if (!lettersHeld.contains(letter.date())) {
                    lettersHeld.append(letter.date());
                    letters.append(letter.event());
                }
            }
            QList<ContractEvent> course;
            for (const ContractEvent& event : given.course) {
                if (!ContractLife::stateKinds().contains(event.kind))
                    continue;
                const bool known = std::any_of(state.cbegin(), state.cend(), [&](const auto& e) {
                    return e.kind == event.kind && e.day == event.day;
                });
                if (!known)
                    course.append(event);
            }
            if (!state.isEmpty() && !course.isEmpty()) {
                differs = true;
                course.clear();
            }
            if (differs) {
                ++completion.differing;
                continue;
            }
            for (const auto& [name, value] : std::as_const(missing)) {
                if (!setAttribute(contract, name, value))
                    return false;
                added = true;
            }
            for (const ContractEvent& event : std::as_const(course) + std::as_const(letters)) {
                if (!addEvent(contract, event))
                    return false;
                added = true;
            }
            completion.completed += added ? 1 : 0;
        }
        return true;
    });
    return completion;
}
