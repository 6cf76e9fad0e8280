#include "history/HistoryCache.h"
#include "history/EventFacts.h"
#include "history/HistoryStore.h"
#include "history/facts/FactLine.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString line(const QString& company, const QString& number) {
    return company + u";Weg 1;x@y.de;01.01.2026;;Strom;;;12345;Ort;;;30;100;"_s + number +
           u";31.12.2027;;"_s;
}

ContractIdentity contract(int i) {
    return {u"Firma %1"_s.arg(i), u"N-%1"_s.arg(i), 1};
}

LineStore contractLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line(u"Firma %1"_s.arg(i), u"N-%1"_s.arg(i)));
    return LineStore::fromLines(lines);
}

ContractEvent note(int day, const QString& text) {
    return {.kind = EventKind::LetterWritten, .day = QDate(2026, 1, day), .note = text};
}

// Another computer: its own machine id.
class Machine {
  public:
    void use() const { qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit()); }

  private:
    QTemporaryDir m_state;
};

// A cache folder of the test's own, set as XDG_CACHE_HOME while it lives.
class CacheHome {
  public:
    CacheHome() : m_before(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", m_home.path().toLocal8Bit());
    }
    ~CacheHome() { qputenv("XDG_CACHE_HOME", m_before); }
    QString folder() const { return m_home.path() + u"/kalvenor"_s; }
    QStringList indexFiles() const {
        return QDir(folder()).entryList({u"verlauf-*.sqlite"_s}, QDir::Files);
    }

  private:
    QTemporaryDir m_home;
    QByteArray m_before;
};

class HistoryCacheTest : public ::testing::Test {
  protected:
    QString path() const { return data.path(HistoryStore::fileName()); }
    QString logFolder() const { return data.path(HistoryStore::logFolderName()); }
    QString indexFile() const { return HistoryCache::fileFor(logFolder(), cache.folder()); }

    // What a reader sees of the contracts: every event (kind, day, note) and the attribute.
    QStringList seen(HistoryStore& store, int count) const {
        QStringList all;
        for (int i = 0; i < count; ++i) {
            QString text = contract(i).key() + u':';
            for (const ContractEvent& event : store.events(contract(i)))
                text += u' ' + event.day.toString(Qt::ISODate) + u'/' + event.note;
            text +=
                u" | "_s +
                store.attribute(contract(i), ContractLaw::concludedAttribute()).value_or(u"-"_s);
            all.append(text);
        }
        return all;
    }
    QStringList seenAfterOpen(int count, bool readOnly = false, bool onDemand = false) const {
        HistoryStore store(path(), nullptr,
                           readOnly ? HistoryStore::Access::ReadOnly : HistoryStore::Access::Write);
        store.setFoldOnDemand(onDemand);
        store.setLines(contractLines(count));
        EXPECT_TRUE(store.open()) << store.problem().toStdString();
        return seen(store, count);
    }
    // Records three notes for each of `count` contracts on the machine in use, from `day` on;
    // `withIndex` false: as on another computer, which has an index of its own.
    void record(int count, int day, const QString& what, bool withIndex = true) const {
        HistoryStore store(path());
        if (!withIndex)
            store.setCacheFolder(QString());
        store.setLines(contractLines(count));
        for (int i = 0; i < count; ++i) {
            for (int n = 0; n < 3; ++n)
                ASSERT_TRUE(
                    store
                        .addEvent(contract(i), note(day + n, u"%1 %2/%3"_s.arg(what).arg(i).arg(n)))
                        .ok);
        }
        ASSERT_TRUE(store
                        .setAttribute(contract(0), ContractLaw::concludedAttribute(),
                                      u"2020-0%1-01"_s.arg(day % 9 + 1))
                        .ok);
    }
    QString otherLog() const {
        for (const QString& name : QDir(logFolder()).entryList(QDir::Files)) {
            if (name != ownLog)
                return logFolder() + u'/' + name;
        }
        return {};
    }

    CacheHome cache;
    TempFolder data;
    Machine here, there;
    QString ownLog;
};

// The index lies in the cache folder the desktop names, ours alone; a later reader takes what
// another machine appended since, and answers as reading the logs alone does.
TEST_F(HistoryCacheTest, IsKeptInTheCacheFolderAndFollowsAnotherMachinesAppends) {
    here.use();
    record(4, 1, u"hier"_s);
    ownLog = QDir(logFolder()).entryList(QDir::Files).value(0);
    const QStringList before = seenAfterOpen(4);
    ASSERT_EQ(cache.indexFiles().size(), 1) << "one index for the data folder";
    EXPECT_EQ(QFileInfo(indexFile()).fileName(), cache.indexFiles().constFirst());
    EXPECT_EQ(fileMode(cache.folder()), 0700);
    EXPECT_EQ(fileMode(indexFile()), 0600);
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "nothing of the index in the data folder";
    EXPECT_TRUE(before.constFirst().contains(u"hier 0/2"_s)) << before.join(u'\n').toStdString();

    // Another machine appends a second log, then more to it: each open reads on from there.
    for (int round = 0; round < 2; ++round) {
        there.use();
        record(4, 10 + round * 5, u"dort%1"_s.arg(round), false);
        here.use();
        const QStringList viaIndex = seenAfterOpen(4);
        EXPECT_TRUE(viaIndex.constLast().contains(u"dort%1 3/2"_s.arg(round)))
            << viaIndex.join(u'\n').toStdString();
        // The same as reading the logs without an index.
        HistoryStore plain(path());
        plain.setCacheFolder(QString());
        plain.setLines(contractLines(4));
        ASSERT_TRUE(plain.open());
        EXPECT_EQ(viaIndex, seen(plain, 4));
        // One contract read on demand from the index, by the command line's reader.
        EXPECT_EQ(seenAfterOpen(4, true, true), viaIndex);
    }
    // Nothing appended since: an open reads the index and writes nothing.
    const auto modified = [this] {
        struct stat info {};
        ::stat(QFile::encodeName(indexFile()).constData(), &info);
        return std::pair(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    };
    seenAfterOpen(4, true);
    const auto untouched = modified();
    seenAfterOpen(4, true);
    EXPECT_EQ(modified(), untouched);

    HistoryCache index(logFolder(), cache.folder());
    ASSERT_TRUE(index.open());
    EXPECT_FALSE(index.startedEmpty());
    qint64 lines = 0;
    for (const QString& name : QDir(logFolder()).entryList(QDir::Files))
        lines += readWholeFile(logFolder() + u'/' + name).count('\n');
    EXPECT_EQ(index.lineCount(), lines) << "every line of every log, once";
}

// A sync tool puts another machine's log in place with other content (a restore, the other
// side's older copy): the index forgets what that log said and reads it anew.
TEST_F(HistoryCacheTest, ReadsALogAgainThatASyncToolReplacedWithOtherContent) {
    here.use();
    record(2, 1, u"hier"_s);
    ownLog = QDir(logFolder()).entryList(QDir::Files).value(0);
    there.use();
    record(2, 10, u"alt"_s, false);
    const QString theirs = otherLog();
    const QByteArray old = readWholeFile(theirs);
    here.use();
    ASSERT_TRUE(seenAfterOpen(2).constFirst().contains(u"alt 0/1"_s));

    const struct {
        const char* what;
        int day;
        QString text;
    } cases[] = {
        {"other facts of the same length", 10, u"neu"_s}, // the same size as with "alt"
        {"other facts, longer", 11, u"viel neuer"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Their log made anew with other facts, put in place of the old one.
        QFile::remove(theirs);
        there.use();
        record(2, c.day, c.text, false);
        ASSERT_NE(readWholeFile(theirs), old);
        here.use();
        const QStringList now = seenAfterOpen(2);
        EXPECT_FALSE(now.join(u'\n').contains(u"alt "_s)) << now.join(u'\n').toStdString();
        EXPECT_TRUE(now.constFirst().contains(c.text + u" 0/2"_s)) << now.join(u'\n').toStdString();
        HistoryStore plain(path());
        plain.setCacheFolder(QString());
        plain.setLines(contractLines(2));
        ASSERT_TRUE(plain.open());
        EXPECT_EQ(now, seen(plain, 2));
        QFile::remove(theirs);
        writeWholeFile(theirs, old);
        ASSERT_TRUE(seenAfterOpen(2).constFirst().contains(u"alt 0/1"_s));
    }
}

// An index that is damaged, of another version or made for another folder is made anew from
// the logs: the same answers as before, and an index that is whole again.
TEST_F(HistoryCacheTest, ADamagedIndexIsMadeAnewWithTheSameAnswers) {
    here.use();
    record(3, 1, u"hier"_s);
    there.use();
    record(3, 7, u"dort"_s, false);
    here.use();
    const QStringList expected = seenAfterOpen(3);
    ASSERT_TRUE(QFileInfo::exists(indexFile()));
    const QByteArray whole = readWholeFile(indexFile());
    ASSERT_GT(whole.size(), 4096);

    const auto setPragma = [this](const QString& statement) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"damage"_s);
            db.setDatabaseName(indexFile());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement));
        }
        QSqlDatabase::removeDatabase(u"damage"_s);
    };
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"garbage bytes", [&] { writeWholeFile(indexFile(), QByteArray(whole.size(), '\x5a')); }},
        {"garbage in its pages",
         [&] {
             QByteArray bytes = whole;
             for (qsizetype i = 4096; i < bytes.size(); i += 7)
                 bytes[i] = char(i * 31);
             writeWholeFile(indexFile(), bytes);
         }},
        {"cut off", [&] { writeWholeFile(indexFile(), whole.left(whole.size() / 2)); }},
        {"empty", [&] { writeWholeFile(indexFile(), {}); }},
        {"another schema version", [&] { setPragma(u"PRAGMA user_version = 99"_s); }},
        {"another program's database",
         [&] {
             QFile::remove(indexFile());
             setPragma(u"CREATE TABLE event(id INTEGER)"_s);
         }},
        {"the lines gone", [&] { setPragma(u"DROP TABLE line"_s); }},
        {"made for another folder", [&] { setPragma(u"UPDATE folder SET path = '/anders'"_s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(indexFile(), whole);
        c.damage();
        EXPECT_EQ(seenAfterOpen(3, true), expected);
        EXPECT_EQ(fileMode(indexFile()), 0600);
        HistoryCache index(logFolder(), cache.folder());
        ASSERT_TRUE(index.open());
        EXPECT_FALSE(index.startedEmpty()) << "made whole by the read before";
        EXPECT_GT(index.lineCount(), 20);
        EXPECT_EQ(seenAfterOpen(3, true, true), expected);
    }
}

// The command line's reader of one contract folds only that contract's facts from the index:
// the same events and unreadable lines as the whole fold, with corrections and deletions, a
// history given to it and a line whose fields cannot be read.
TEST_F(HistoryCacheTest, OneContractReadOnDemandIsWhatTheWholeFoldSays) {
    here.use();
    const LineStore withOld = contractLines(3);
    {
        HistoryStore store(path());
        store.setLines(withOld);
        for (int i = 0; i < 3; ++i)
            for (int n = 0; n < 3; ++n)
                ASSERT_TRUE(store.addEvent(contract(i), note(1 + n, u"%1/%2"_s.arg(i).arg(n))).ok);
        QList<ContractEvent> events = store.events(contract(0));
        events[0].day = QDate(2026, 3, 1);
        ASSERT_TRUE(store.updateEvent(events[0]).ok);
        ASSERT_TRUE(store.removeEvent(events[1].id).ok);
        ASSERT_TRUE(
            store.setAttribute(contract(1), ContractLaw::concludedAttribute(), u"2021-04-01"_s)
                .ok);
    }
    {
        // The third contract's line gone: its history is given to the second.
        HistoryStore store(path());
        store.setLines(contractLines(2));
        ASSERT_EQ(store.orphans().size(), 1);
        ASSERT_TRUE(store.assign(store.orphans().constFirst(), contract(1)).ok);
    }
    // Another machine's event for the first contract with a day that is none.
    const QString own = logFolder() + u'/' + QDir(logFolder()).entryList(QDir::Files).value(0);
    const QByteArray firstLine = readWholeFile(own).split('\n').value(0);
    const QString firstId = own.section(u'/', -1).chopped(4) + u":1"_s;
    ASSERT_TRUE(firstLine.contains("\tcompany=Firma 0\t")) << firstLine.toStdString();
    Fact bad(EventFacts::kEvent);
    bad.machine = QByteArray(32, 'b');
    bad.seq = 1;
    bad.set(EventFacts::kContractField, firstId);
    EventFacts::putEvent(bad, note(5, u"kaputt"_s));
    bad.set("day", u"2026-13-45"_s);
    writeWholeFile(logFolder() + u'/' + QString(32, u'b') + u".log"_s,
                   FactLine::encode(bad) + '\n');

    const auto shown = [this](bool onDemand, bool withIndex) {
        HistoryStore store(path(), nullptr, HistoryStore::Access::ReadOnly);
        if (!withIndex)
            store.setCacheFolder(QString());
        store.setFoldOnDemand(onDemand);
        store.setLines(contractLines(2));
        EXPECT_TRUE(store.open());
        QStringList all;
        for (int i = 0; i < 2; ++i) {
            for (const ContractEvent& event : store.events(contract(i)))
                all.append(u"%1 %2 %3"_s.arg(i).arg(event.day.toString(Qt::ISODate), event.note));
            all.append(store.unreadableOf(contract(i)));
            all.append(
                store.attribute(contract(i), ContractLaw::concludedAttribute()).value_or(u"-"_s));
        }
        return all;
    };
    const QStringList whole = shown(false, false);
    EXPECT_TRUE(whole.contains(u"1 2026-01-03 2/2"_s)) << whole.join(u'\n').toStdString();
    EXPECT_TRUE(whole.contains(u"0 2026-03-01 0/2"_s)) << whole.join(u'\n').toStdString();
    EXPECT_EQ(whole.filter(u"nicht lesbar"_s).size(), 1) << whole.join(u'\n').toStdString();
    EXPECT_EQ(shown(false, true), whole);
    EXPECT_EQ(shown(true, true), whole);
    EXPECT_EQ(shown(true, true), whole) << "read again through the index";
}

// The command line's reader leaves the data folder byte for byte: the index it needs is made in
// the cache folder alone, and XDG_CACHE_HOME says where that is.
TEST_F(HistoryCacheTest, AReaderLeavesTheDataFolderAndMakesTheIndexInTheCache) {
    here.use();
    record(3, 1, u"hier"_s);
    // A cache folder that does not exist yet, nor its parent.
    QTemporaryDir cacheHome;
    const QString base = cacheHome.path() + u"/noch/nicht"_s;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base));
    const auto files = [this] {
        QMap<QString, QByteArray> all;
        for (const QString& name : QDir(data.path()).entryList(QDir::Files | QDir::Hidden))
            all.insert(name, readWholeFile(data.path(name)));
        for (const QString& name : QDir(logFolder()).entryList(QDir::Files | QDir::Hidden))
            all.insert(u"verlauf/"_s + name, readWholeFile(logFolder() + u'/' + name));
        return all;
    };
    const QMap<QString, QByteArray> before = files();
    struct stat folderBefore {};
    ::stat(QFile::encodeName(logFolder()).constData(), &folderBefore);
    const QStringList shown = seenAfterOpen(3, true, true);
    EXPECT_TRUE(shown.constFirst().contains(u"hier 0/2"_s));
    EXPECT_EQ(files(), before);
    struct stat folderAfter {};
    ::stat(QFile::encodeName(logFolder()).constData(), &folderAfter);
    EXPECT_EQ(folderAfter.st_mtim.tv_nsec, folderBefore.st_mtim.tv_nsec);
    EXPECT_EQ(QDir(base + u"/kalvenor"_s).entryList({u"verlauf-*.sqlite"_s}, QDir::Files),
              QStringList{
                  QFileInfo(HistoryCache::fileFor(logFolder(), base + u"/kalvenor"_s)).fileName()});
    EXPECT_EQ(fileMode(base), 0700);
    EXPECT_EQ(seenAfterOpen(3, true), shown) << "folded whole, the same";

    // Without XDG_CACHE_HOME: ~/.cache/kalvenor.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/home/jemand");
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(HistoryCache::standardFolder(), u"/home/jemand/.cache/kalvenor"_s);
    qputenv("XDG_CACHE_HOME", "relativ");
    EXPECT_EQ(HistoryCache::standardFolder(), u"/home/jemand/.cache/kalvenor"_s);
    qputenv("HOME", home);
}

} // namespace
