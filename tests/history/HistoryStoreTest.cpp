#include "history/HistoryStore.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ContractIdentity id(const char* company, int ordinal = 1) {
    return {QString::fromLatin1(company), u"N-1"_s, ordinal};
}

// An event of a known kind by its text, else of a kind this program does not know.
HistoryStore::Event event(int day, const char* kind, const char* document = "") {
    HistoryStore::Event e;
    e.day = QDate(2026, 1, day);
    const QString text = QString::fromUtf8(kind);
    if (const auto known = kindFromText(text))
        e.kind = *known;
    else
        e.unknownKind = text;
    e.document = QString::fromLatin1(document);
    return e;
}

QStringList kindsOf(const QList<HistoryStore::Event>& events) {
    QStringList kinds;
    for (const HistoryStore::Event& e : events)
        kinds.append(e.kindName());
    return kinds;
}

// Runs SQL on a file through a connection of its own, as another program would.
void sqlOn(const QString& path, const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements)
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(u"other"_s);
}

class HistoryStoreTest : public ::testing::Test {
  protected:
    QString path() const { return folder.path(HistoryStore::fileName()); }
    TempFolder folder;
};

TEST_F(HistoryStoreTest, OpensWhenFirstNeededAndKeepsAttributesAndEventsPerContract) {
    {
        HistoryStore store(path());
        EXPECT_FALSE(QFileInfo::exists(path())) << "made before it was needed";
        // Following the book without a store makes none.
        EXPECT_TRUE(store.follow({{id("A"), id("B")}}).ok);
        EXPECT_FALSE(QFileInfo::exists(path()));

        ASSERT_TRUE(store.setAttribute(id("A"), u"Vertragsschluss"_s, u"2024-03-15"_s).ok);
        EXPECT_EQ(fileMode(path()), 0600);
        ASSERT_TRUE(store.addEvent(id("A"), event(5, "erst")).ok);
        ASSERT_TRUE(store.addEvent(id("A"), event(20, "spät", "/tmp/brief.pdf")).ok);
        ASSERT_TRUE(store.addEvent(id("A"), event(5, "erst, danach")).ok);
        ASSERT_TRUE(store.addEvent(id("A", 2), event(1, "anderer")).ok);
    }
    HistoryStore again(path());
    EXPECT_EQ(again.attribute(id("A"), u"Vertragsschluss"_s), u"2024-03-15"_s);
    EXPECT_FALSE(again.attribute(id("A", 2), u"Vertragsschluss"_s));
    const QList<HistoryStore::Event> events = again.events(id("A"));
    EXPECT_EQ(kindsOf(events), (QStringList{u"spät"_s, u"erst, danach"_s, u"erst"_s}));
    EXPECT_EQ(events[0].document, u"/tmp/brief.pdf"_s);
    ASSERT_TRUE(again.removeEvent(events[1].id).ok);
    EXPECT_EQ(kindsOf(again.events(id("A"))), (QStringList{u"spät"_s, u"erst"_s}));
    ASSERT_TRUE(again.setAttribute(id("A"), u"Vertragsschluss"_s, QString()).ok);
    EXPECT_FALSE(again.attribute(id("A"), u"Vertragsschluss"_s));

    // The file is the whole store when no transaction is open: no journal beside it.
    EXPECT_FALSE(QFileInfo::exists(path() + u"-journal"_s));
    EXPECT_FALSE(QFileInfo::exists(path() + u"-wal"_s));
}

// What the cancellation rules read: the law attributes, price letters and course of one
// contract or of all, and whether a company and number have anything at all — none of it makes a
// store.
TEST_F(HistoryStoreTest, KeepsTheLawFactsAndSaysWhichContractsItHolds) {
    HistoryStore store(path());
    EXPECT_FALSE(store.holdsAny(u"A"_s, u"N-1"_s));
    EXPECT_TRUE(store.lawFactsOfAll().isEmpty());
    EXPECT_EQ(store.lawFacts(id("A"), u"DSL"_s).form, ContractLaw::Form::Telecom);
    EXPECT_FALSE(QFileInfo::exists(path()));

    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Insurance;
    facts.formConfirmed = true;
    facts.termStart = QDate(2023, 1, 1);
    facts.termMonths = 60;
    ASSERT_TRUE(store.setLawFacts(id("A", 2), facts).ok);
    const ContractLaw::PriceLetter letter{QDate(2025, 11, 1), QDate(2025, 11, 5), QDate(2026, 1, 1),
                                          Cents(8500)};
    ASSERT_TRUE(store.addEvent(id("A", 2), letter.event()).ok);
    ASSERT_TRUE(store.addEvent(id("B"), event(3, "Kündigung versendet")).ok);

    facts.priceLetters = {letter};
    EXPECT_EQ(store.lawFacts(id("A", 2), u"DSL"_s), facts) << "a confirmed form wins";
    // A sent cancellation is part of the course the state is read from.
    ContractLaw::Facts ofB;
    ofB.course = store.events(id("B"));
    ASSERT_EQ(ofB.course.size(), 1);
    EXPECT_EQ(store.lawFactsOfAll(),
              (ContractLaw::FactsByKey{{id("A", 2).key(), facts}, {id("B").key(), ofB}}));
    EXPECT_TRUE(store.holdsAny(u"A"_s, u"N-1"_s)) << "whatever the ordinal";
    EXPECT_TRUE(store.holdsAny(u"B"_s, u"N-1"_s)) << "an event is enough";
    EXPECT_FALSE(store.holdsAny(u"C"_s, u"N-1"_s));

    // Emptied fields are removed.
    ASSERT_TRUE(store.setLawFacts(id("A", 2), {}).ok);
    EXPECT_FALSE(store.attribute(id("A", 2), u"Vertragsform"_s));
}

TEST_F(HistoryStoreTest, FollowsTheBookAndKeepsWhatMatchesNoContract) {
    HistoryStore store(path());
    for (int ordinal = 1; ordinal <= 3; ++ordinal) {
        ASSERT_TRUE(store.addEvent(id("S", ordinal), event(ordinal, "e")).ok);
        ASSERT_TRUE(store.setAttribute(id("S", ordinal), u"n"_s, QString::number(ordinal)).ok);
    }
    // The first of three is deleted: the others count one less, in one transaction.
    ASSERT_TRUE(
        store
            .follow(
                {{id("S", 1), std::nullopt}, {id("S", 2), id("S", 1)}, {id("S", 3), id("S", 2)}})
            .ok);
    EXPECT_EQ(store.attribute(id("S", 1), u"n"_s), u"2"_s);
    EXPECT_EQ(store.attribute(id("S", 2), u"n"_s), u"3"_s);
    EXPECT_EQ(store.identities(), (QList<ContractIdentity>{id("S", 1), id("S", 2)}));
    // A new company moves the rows.
    ASSERT_TRUE(store.follow({{id("S", 2), id("T")}}).ok);
    EXPECT_EQ(store.events(id("T")).size(), 1);

    // Rows of a contract changed outside: assigned to a contract by the user, or deleted.
    ASSERT_TRUE(store.setAttribute(id("U"), u"n"_s, u"u"_s).ok);
    ASSERT_TRUE(store.setAttribute(id("T"), u"n"_s, u"t"_s).ok);
    ASSERT_TRUE(store.assign(id("T"), id("U")).ok);
    EXPECT_EQ(store.attribute(id("U"), u"n"_s), u"u"_s) << "an attribute the contract has stays";
    EXPECT_EQ(store.events(id("U")).size(), 1);
    ASSERT_TRUE(store.removeContract(id("U")).ok);
    EXPECT_EQ(store.identities(), (QList<ContractIdentity>{id("S", 1)}));
}

TEST_F(HistoryStoreTest, AStoreItCannotUseIsLeftByteForByte) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        const char* said;
    } cases[] = {
        {"not a database", [](const QString& p) { writeWholeFile(p, QByteArray(4096, 'x')); },
         "beschädigt"},
        {"damaged",
         [](const QString& p) {
             {
                 HistoryStore store(p);
                 for (int i = 0; i < 200; ++i)
                     store.addEvent(id("A"), event(1, "ein recht langer Eintrag"));
             }
             QByteArray bytes = readWholeFile(p);
             for (qsizetype at = 4096 + 100; at < bytes.size(); at += 4096)
                 bytes[at] = char(0xFF);
             bytes.replace(4096, 8, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
             writeWholeFile(p, bytes);
         },
         "beschädigt"},
        {"newer", [](const QString& p) { sqlOn(p, {u"PRAGMA user_version = 99"_s}); },
         "neueren Kalvenor-Version"},
    };
    for (const auto& c : cases) {
        QFile::remove(path());
        c.make(path());
        const QByteArray before = readWholeFile(path());
        HistoryStore store(path());
        QStringList told;
        QObject::connect(&store, &HistoryStore::failed,
                         [&](const QString& problem) { told.append(problem); });
        store.open(); // a damaged page may show only when the whole file is checked
        EXPECT_FALSE(store.setAttribute(id("A"), u"n"_s, u"x"_s).ok) << c.what;
        EXPECT_FALSE(store.addEvent(id("A"), event(1, "x")).ok) << c.what;
        EXPECT_TRUE(store.problem().contains(QString::fromUtf8(c.said)))
            << c.what << ": " << store.problem().toStdString();
        EXPECT_EQ(told.size(), 1) << c.what << ": said once";
        EXPECT_EQ(readWholeFile(path()), before) << c.what;
        EXPECT_FALSE(HistoryStore::checkCopy(path()).isEmpty()) << c.what;
    }
}

TEST_F(HistoryStoreTest, AStoreLockedByAnotherConnectionIsSaidAfterWaiting) {
    { HistoryStore(path()).setAttribute(id("A"), u"n"_s, u"x"_s); }
    QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"locker"_s);
    other.setDatabaseName(path());
    ASSERT_TRUE(other.open());
    QSqlQuery lock(other);
    ASSERT_TRUE(lock.exec(u"BEGIN EXCLUSIVE"_s));
    {
        HistoryStore store(path());
        EXPECT_FALSE(store.open());
        EXPECT_TRUE(store.problem().contains(u"gesperrt"_s)) << store.problem().toStdString();
    }
    lock.exec(u"ROLLBACK"_s);
    lock = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"locker"_s);
    HistoryStore store(path());
    EXPECT_TRUE(store.open());
}

// A sync tool that puts another file in the store's place between two writes: the store opens
// the new file, and never writes into the old one.
TEST_F(HistoryStoreTest, AFileReplacedByRenameIsOpenedAnew) {
    HistoryStore store(path());
    ASSERT_TRUE(store.setAttribute(id("A"), u"n"_s, u"mine"_s).ok);
    const QString other = folder.path(u"other.sqlite"_s);
    {
        HistoryStore elsewhere(other);
        ASSERT_TRUE(elsewhere.setAttribute(id("B"), u"n"_s, u"theirs"_s).ok);
    }
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()),
              0);
    ASSERT_TRUE(store.setAttribute(id("C"), u"n"_s, u"after"_s).ok);
    HistoryStore reader(path());
    EXPECT_EQ(reader.attribute(id("B"), u"n"_s), u"theirs"_s);
    EXPECT_EQ(reader.attribute(id("C"), u"n"_s), u"after"_s);
}

TEST_F(HistoryStoreTest, ACopyIsWholeAndChecked) {
    HistoryStore store(path());
    const QString copy = folder.path(u"copy.sqlite"_s);
    ASSERT_TRUE(store.copyTo(copy).ok);
    EXPECT_FALSE(QFileInfo::exists(copy)) << "no store, no copy";
    ASSERT_TRUE(store.addEvent(id("A"), event(3, "e")).ok);
    ASSERT_TRUE(store.copyTo(copy).ok);
    EXPECT_EQ(fileMode(copy), 0600);
    EXPECT_TRUE(HistoryStore::checkCopy(copy).isEmpty());
    EXPECT_EQ(HistoryStore(copy).events(id("A")).size(), 1);
}

} // namespace

namespace {

// A program killed at any moment while it writes its history leaves the store whole, with every
// transaction it finished and none it had begun only.
TEST(HistoryStoreCrash, AKillDuringAWriteLeavesTheLastCommittedState) {
    TempFolder folder;
    const QString path = folder.path(HistoryStore::fileName());
    const ContractIdentity contract{u"A"_s, u"1"_s, 1};
    std::mt19937 random(20261216);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            HistoryStore store(path);
            // Each transaction adds an event and sets the count it has reached: both or neither.
            for (int i = 1;; ++i) {
                const int committed = int(store.events(contract).size()) + 1;
                store.inOneTransaction([&] {
                    return store.addEvent(contract,
                                          {.day = QDate(2026, 1, 1), .unknownKind = u"e"_s}) &&
                           store.setAttribute(contract, u"n"_s, QString::number(committed));
                });
                const char tick = 't';
                (void)!::write(pipeEnds[1], &tick, 1);
            }
        }
        ::close(pipeEnds[1]);
        char tick = 0;
        ASSERT_EQ(::read(pipeEnds[0], &tick, 1), 1); // it has written once at least
        usleep(useconds_t(500 + random() % 15000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ::close(pipeEnds[0]);

        // Opening rolls back what the killed process had begun; then the file is whole.
        HistoryStore after(path);
        const qsizetype events = after.events(contract).size();
        EXPECT_GE(events, 1);
        EXPECT_EQ(after.attribute(contract, u"n"_s), QString::number(events));
        EXPECT_TRUE(HistoryStore::checkCopy(path).isEmpty())
            << HistoryStore::checkCopy(path).toStdString();
    }
}

} // namespace
