#include "common/DataFolderLock.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = DataFolderLock::Outcome;
using Role = DataFolderLock::Role;

// Restores an environment variable when the test ends.
class SavedVariable {
  public:
    explicit SavedVariable(const char* name)
        : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    ~SavedVariable() {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

  private:
    const char* m_name;
    bool m_set;
    QByteArray m_value;
};

// Every spelling of one folder names the same lock: trailing slashes, "." and "..", a symbolic
// link to it, and whatever the environment says about runtime folders.
TEST(DataFolderLock, EverySpellingOfTheFolderIsTheSameLock) {
    TempFolder temp;
    const QString data = temp.path(u"daten"_s);
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QFile::link(data, temp.path(u"verweis"_s)));
    DataFolderLock window(data);
    ASSERT_EQ(window.take(Role::Window), Outcome::Taken);

    const SavedVariable runtime("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    for (const QString& spelling :
         {data + u'/', data + u"//"_s, temp.path(u"./daten/"_s), temp.path(u"daten/../daten"_s),
          temp.path(u"verweis"_s), temp.path(u"verweis/"_s)}) {
        DataFolderLock other(spelling);
        EXPECT_EQ(other.take(Role::Import), Outcome::HeldByProgram) << spelling.toStdString();
        EXPECT_EQ(other.take(Role::Window), Outcome::HeldByProgram) << spelling.toStdString();
        EXPECT_EQ(DataFolderLock::handOverName(spelling), DataFolderLock::handOverName(data));
    }
    const QString elsewhere = temp.path(u"andere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    DataFolderLock other(elsewhere);
    EXPECT_EQ(other.take(Role::Window), Outcome::Taken);
    EXPECT_NE(DataFolderLock::handOverName(elsewhere), DataFolderLock::handOverName(data));

    window.release();
    DataFolderLock next(data + u'/');
    EXPECT_EQ(next.take(Role::Window), Outcome::Taken);
    EXPECT_TRUE(
        QDir(data)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty())
        << "a sync tool would carry a file in the data folder to another machine";
}

// Whoever holds the folder, the one who comes second learns who it is.
TEST(DataFolderLock, AnImportAndAWindowTellEachOtherApart) {
    TempFolder temp;
    {
        DataFolderLock import(temp.path());
        ASSERT_EQ(import.take(Role::Import), Outcome::Taken);
        DataFolderLock window(temp.path());
        EXPECT_EQ(window.take(Role::Window), Outcome::HeldByImport);
        DataFolderLock secondImport(temp.path());
        EXPECT_EQ(secondImport.take(Role::Import), Outcome::HeldByImport);
    }
    DataFolderLock window(temp.path());
    ASSERT_EQ(window.take(Role::Window), Outcome::Taken);
    DataFolderLock import(temp.path());
    EXPECT_EQ(import.take(Role::Import), Outcome::HeldByProgram);
    // The refused import gave its marker back: a window after the first still sees a window.
    DataFolderLock secondWindow(temp.path());
    EXPECT_EQ(secondWindow.take(Role::Window), Outcome::HeldByProgram);
}

TEST(DataFolderLock, AMissingFolderIsNotLocked) {
    TempFolder temp;
    DataFolderLock lock(temp.path(u"fehlt"_s));
    EXPECT_EQ(lock.take(Role::Window), Outcome::NoFolder);
    EXPECT_FALSE(lock.isHeld());
}

// The hand-over folder belongs to this user alone and never lies in the shared /tmp.
TEST(DataFolderLock, HandOverFolderIsPrivate) {
    const SavedVariable runtime("XDG_RUNTIME_DIR");
    for (const QByteArray& value : {QByteArray("/tmp"), QByteArray()}) {
        qputenv("XDG_RUNTIME_DIR", value);
        const QString folder = DataFolderLock::handOverFolder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_FALSE(folder.startsWith(u"/tmp"_s)) << folder.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());
    }
}

} // namespace
