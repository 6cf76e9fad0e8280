#include "book/ContractBook.h"

#include "common/SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The trimmed company and contract number of a line, as one text.
QString pairOf(QStringView line) {
    const ContractIdentity identity = ContractIdentities().nextOfLine(line);
    return identity.company + u'\x1f' + identity.contractNo;
}

// How long the file is left alone after the last sign of a change: a sync tool's rename and the
// writes around it settle first.
constexpr int kSettleMs = 300;

// Reads the file and stamps what was read. When the file changed while it was read, it is read
// again, so that the stamp belongs to the bytes.
FileBytes readStamped(const QString& path, FileStamp& stamp) {
    FileBytes read;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const FileStamp before = FileStamp::metadataOf(path);
        read = readFileBytes(path);
        stamp = FileStamp::metadataOf(path);
        if (before.sameMetadata(stamp))
            break;
    }
    return read;
}

} // namespace

// Marks a running operation. Signals raised meanwhile are sent once it ends, so that no window
// reacts to a half-done change.
class ContractBook::Operation {
  public:
    explicit Operation(ContractBook& book) : m_book(book), m_outer(!book.m_busy) {
        m_book.m_busy = true;
    }
    ~Operation() {
        if (!m_outer)
            return;
        m_book.m_busy = false;
        for (const auto& [before, after] : std::exchange(m_book.m_pendingStored, {}))
            emit m_book.lineStored(before, after);
        if (const QList<IdentityMove> moves = std::exchange(m_book.m_pendingMoves, {});
            !moves.isEmpty())
            emit m_book.identitiesMoved(moves);
        if (std::exchange(m_book.m_pendingChanged, false))
            emit m_book.changed();
        if (const std::optional<Disk> disk = std::exchange(m_book.m_pendingDisk, std::nullopt))
            emit m_book.changedOnDisk(*disk);
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

  private:
    ContractBook& m_book;
    bool m_outer;
};

ContractBook::ContractBook(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // An operation waits on a question: the change is taken once it has ended.
        if (m_busy) {
            m_settle.start();
            return;
        }
        followDisk();
        if (m_watcher && !m_watcher->files().contains(m_filePath) && QFileInfo::exists(m_filePath))
            m_watcher->addPath(m_filePath);
    });
}

ContractBook::~ContractBook() = default;

QString ContractBook::currentLine() const {
    if (m_currentIndex < 0 || m_currentIndex >= count())
        return {};
    return m_lines.line(m_currentIndex);
}

void ContractBook::setCurrentIndex(int index) {
    m_currentIndex = index;
    rememberShown();
}

void ContractBook::rememberShown() {
    m_shownBytes = bytesAt(m_currentIndex);
    m_shownLostAs.reset();
}

std::optional<QByteArray> ContractBook::bytesAt(int index) const {
    if (index < 0 || index >= count())
        return std::nullopt;
    const std::optional<QByteArrayView> bytes = m_lines.originalBytes(index);
    if (!bytes)
        return std::nullopt;
    return bytes->toByteArray();
}

std::optional<int> ContractBook::locate(const QByteArray& bytes, int near) const {
    // Outwards from where the line stood: it has mostly stayed there or moved a little.
    const auto matches = [&](int i) {
        if (i < 0 || i >= count())
            return false;
        const std::optional<QByteArrayView> line = m_lines.originalBytes(i);
        return line && *line == QByteArrayView(bytes);
    };
    near = std::clamp(near, 0, std::max(count() - 1, 0));
    for (int distance = 0; distance < count(); ++distance) {
        if (matches(near - distance))
            return near - distance;
        if (matches(near + distance))
            return near + distance;
    }
    return std::nullopt;
}

ContractBook::LoadResult ContractBook::load() {
    m_lines = LineStore();
    FileBytes read = readStamped(m_filePath, m_stamp);
    if (read.exists && read.result)
        m_lines = LineStore::fromBytes(std::move(read.bytes));
    m_unreadable = read.exists && !read.result;
    m_readOnce = !m_unreadable;
    m_unreadableError = m_unreadable ? read.result.error : QString();
    m_deletedOnDisk = false;
    rememberShown();
    emit loaded();
    return {read.exists, read.result};
}

ContractBook::Disk ContractBook::followDisk() {
    const Operation operation(*this);
    const FileStamp now = FileStamp::metadataOf(m_filePath);
    if (!now.exists) {
        if (m_unreadable && !m_readOnce) {
            // The file that could never be read is gone: there is nothing left to overwrite.
            m_unreadable = false;
            m_stamp = now;
            adopt(LineStore());
            return Disk::Reloaded;
        }
        m_unreadable = false;
        if (!m_stamp.exists)
            return Disk::Unchanged;
        m_stamp = now;
        m_deletedOnDisk = true;
        m_pendingDisk = Disk::Deleted;
        return Disk::Deleted;
    }
    if (!m_unreadable && m_stamp.exists && now.sameMetadata(m_stamp))
        return Disk::Unchanged;
    FileStamp stamp;
    FileBytes read = readStamped(m_filePath, stamp);
    if (!read.exists)
        return Disk::Unchanged; // deleted just now: seen at the next look
    if (!read.result) {
        m_unreadableError = read.result.error;
        m_stamp = stamp;
        if (!std::exchange(m_unreadable, true))
            m_pendingDisk = Disk::Unreadable;
        return Disk::Unreadable;
    }
    // The line store holds the bytes last read or written: a file touched or written anew with
    // the same contents is no change.
    const bool sameBytes = !m_unreadable && m_stamp.exists && read.bytes == m_lines.bytes();
    m_stamp = stamp;
    if (sameBytes)
        return Disk::Unchanged;
    m_unreadable = false;
    m_deletedOnDisk = false;
    m_readOnce = true;
    adopt(LineStore::fromBytes(std::move(read.bytes)));
    return Disk::Reloaded;
}

void ContractBook::adopt(LineStore lines) {
    const LineStore old = std::exchange(m_lines, std::move(lines));
    m_pendingChanged = true;
    m_pendingDisk = Disk::Reloaded;
    if (m_newRecord) {
        m_currentIndex = count();
        return;
    }
    if (!m_shownBytes) {
        // Nothing shown came from a line of the file: typed text is kept to be stored as new.
        if (m_modified) {
            m_newRecord = true;
            m_currentIndex = count();
        } else {
            setCurrentIndex(0);
        }
        return;
    }
    if (const std::optional<int> at = locate(*m_shownBytes, m_currentIndex)) {
        m_currentIndex = *at;
        m_shownLostAs.reset();
        return;
    }
    // The other program changed or removed the shown contract: it is looked for by identity.
    if (!m_shownLostAs)
        m_shownLostAs = ::identityAt(old, m_currentIndex);
    const std::optional<qsizetype> match = findIdentity(m_lines, *m_shownLostAs);
    if (m_modified || m_storing) {
        m_currentIndex = match ? int(*match) : -1;
        return;
    }
    setCurrentIndex(match ? int(*match) : 0);
}

ContractBook::Recheck ContractBook::readAgainIfUnreadable() {
    if (!m_unreadable)
        return {};
    bool fromUnreadable = false;
    const FileResult may = mayWrite(fromUnreadable);
    return {may, fromUnreadable};
}

FileResult ContractBook::mayWrite(bool& fromUnreadable) {
    // Lines that were never read: the user's changes were chosen against nothing.
    const bool wasUnreadable = m_unreadable && !m_readOnce;
    followDisk();
    if (m_unreadable) {
        return FileResult::failure(
            u"Die Vertragsdatei \"%1\" lässt sich nicht lesen. Damit keine Verträge verloren "
            "gehen, schreibt Kalvenor sie nicht, solange sie nicht gelesen werden kann; es "
            "wurde nichts geändert.\n%2"_s.arg(QDir::toNativeSeparators(m_filePath),
                                               m_unreadableError));
    }
    fromUnreadable = wasUnreadable;
    return FileResult::success();
}

FileResult ContractBook::mayChangeReadLines() {
    bool fromUnreadable = false;
    if (const FileResult may = mayWrite(fromUnreadable); !may)
        return may;
    if (fromUnreadable) {
        return FileResult::failure(
            u"Die Vertragsdatei ist wieder lesbar und wurde neu gelesen. Es wurde nichts "
            "geändert; bitte wiederholen Sie den Vorgang."_s);
    }
    return FileResult::success();
}

QString ContractBook::questionText(Question question) {
    switch (question) {
    case Question::KeepUsersVersion:
        return u"Der Vertrag wurde außerhalb von Kalvenor geändert. Ihre Fassung als weiteren "
               "Vertrag speichern?"_s;
    case Question::DeleteChangedLine:
        return u"Der Vertrag wurde außerhalb von Kalvenor geändert. Trotzdem löschen?"_s;
    }
    return {};
}

bool ContractBook::safeAnswer(Question question) {
    return question == Question::KeepUsersVersion;
}

QMap<int, ContractIdentity> ContractBook::identitiesOfPairs(const QStringList& pairs) const {
    QMap<int, ContractIdentity> found;
    ContractIdentities identities;
    for (int i = 0; i < count(); ++i) {
        const ContractIdentity identity = identities.nextOfLine(m_lines.line(i));
        if (pairs.contains(identity.company + u'\x1f' + identity.contractNo))
            found.insert(i, identity);
    }
    return found;
}

bool ContractBook::ask(Question question) const {
    return m_answerer ? m_answerer(question) : safeAnswer(question);
}

FileResult ContractBook::store(const QString& line) {
    const Operation operation(*this);
    // What is stored is the user's version, changed or not: never taken for the other
    // program's when the file is read again now.
    m_storing = true;
    bool fromUnreadable = false;
    const FileResult may = mayWrite(fromUnreadable);
    m_storing = false;
    if (!may)
        return may;
    // What was shown came from no line of the file just read: it is stored as a new contract.
    if (fromUnreadable)
        m_newRecord = true;
    std::optional<int> target;
    if (!m_newRecord && !m_lines.isEmpty() && m_shownBytes)
        target = locate(*m_shownBytes, m_currentIndex);
    if (!target && m_shownLostAs && !m_newRecord && !ask(Question::KeepUsersVersion)) {
        // The user's version goes; the other program's stays shown.
        const std::optional<qsizetype> match = findIdentity(m_lines, *m_shownLostAs);
        setCurrentIndex(match ? int(*match) : 0);
        m_newRecord = false;
        m_modified = false;
        m_lastSave = Save::Discarded;
        return FileResult::success();
    }
    // A new company or number renumbers the others of the old and the new pair.
    QStringList pairs;
    QMap<int, ContractIdentity> identitiesBefore;
    if (target) {
        pairs = {pairOf(m_lines.line(*target)), pairOf(line)};
        if (pairs[0] != pairs[1])
            identitiesBefore = identitiesOfPairs(pairs);
    }
    const LineStore before = m_lines;
    const QString replaced = target ? m_lines.line(*target) : QString();
    if (target)
        m_lines.setLine(*target, line);
    else
        m_lines.append(line);
    const int index = target.value_or(count() - 1);
    FileResult result = writeOrRollBack(before);
    if (result && !identitiesBefore.isEmpty()) {
        const QMap<int, ContractIdentity> after = identitiesOfPairs(pairs);
        for (auto it = identitiesBefore.cbegin(); it != identitiesBefore.cend(); ++it) {
            if (after.value(it.key()) != it.value())
                m_pendingMoves.append({it.value(), after.value(it.key())});
        }
    }
    if (result && target && replaced != m_lines.line(*target))
        m_pendingStored.append({replaced, m_lines.line(*target)});
    if (result) {
        m_lastSave = target ? Save::Replaced : Save::Appended;
        setCurrentIndex(index);
        m_newRecord = false;
        m_modified = false;
    }
    return result;
}

FileResult ContractBook::append(const QStringList& lines) {
    const Operation operation(*this);
    if (const FileResult may = mayChangeReadLines(); !may)
        return may;
    const LineStore before = m_lines;
    for (const QString& line : lines)
        m_lines.append(line);
    const FileResult result = writeOrRollBack(before);
    // The shown line is the same; its bytes are new when the file changed its encoding.
    if (result && !m_newRecord && !m_shownLostAs)
        m_shownBytes = bytesAt(m_currentIndex);
    return result;
}

FileResult ContractBook::remove(int index) {
    const Operation operation(*this);
    // The line as the user saw it, and its identity, before the file is looked at.
    const bool shown = index == m_currentIndex && m_shownBytes;
    const std::optional<QByteArray> expected = shown ? m_shownBytes : bytesAt(index);
    const LineStore seen = m_lines;
    const std::optional<ContractIdentity> lostAs = shown ? m_shownLostAs : std::nullopt;
    if (const FileResult may = mayChangeReadLines(); !may)
        return may;
    std::optional<int> target;
    if (expected) {
        target = locate(*expected, index);
        if (!target) {
            const ContractIdentity identity = lostAs ? *lostAs : ::identityAt(seen, index);
            const std::optional<qsizetype> match = findIdentity(m_lines, identity);
            if (match && ask(Question::DeleteChangedLine))
                target = int(*match);
        }
    }
    // The contracts of the removed one's pair behind it count one less.
    QStringList pairs;
    QMap<int, ContractIdentity> identitiesBefore;
    if (target) {
        pairs = {pairOf(m_lines.line(*target))};
        identitiesBefore = identitiesOfPairs(pairs);
    }
    const LineStore before = m_lines;
    if (target)
        m_lines.removeAt(*target);
    const FileResult result = writeOrRollBack(before);
    if (result && target) {
        const QMap<int, ContractIdentity> after = identitiesOfPairs(pairs);
        m_pendingMoves.append({identitiesBefore.value(*target), std::nullopt});
        for (auto it = identitiesBefore.cbegin(); it != identitiesBefore.cend(); ++it) {
            if (it.key() > *target)
                m_pendingMoves.append({it.value(), after.value(it.key() - 1)});
        }
    }
    if (result && target && !m_newRecord) {
        // The shown contract moves up behind a removed line; in place of a removed shown line
        // stands the next one.
        if (*target < m_currentIndex)
            --m_currentIndex;
        if (!m_shownLostAs || *target == m_currentIndex)
            rememberShown();
    }
    return result;
}

FileResult ContractBook::writeOrRollBack(const LineStore& before) {
    // The lines become the file's bytes again: each line can be found by its bytes after
    // another program changed the file.
    LineStore written = m_lines.encoded();
    const FileResult result = writeFileSafely(m_filePath, written.bytes());
    if (!result) {
        m_lines = before;
        return result;
    }
    m_lines = std::move(written);
    m_stamp = FileStamp::metadataOf(m_filePath);
    m_deletedOnDisk = false;
    m_readOnce = true;
    m_pendingChanged = true;
    return result;
}

void ContractBook::watchDisk() {
    if (m_watcher)
        return;
    m_watcher = new QFileSystemWatcher(this);
    // A sync tool replaces the file by a rename: that shows in the folder, a rewrite in place
    // only on the file.
    m_watcher->addPath(QFileInfo(m_filePath).absolutePath());
    if (QFileInfo::exists(m_filePath))
        m_watcher->addPath(m_filePath);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
}
