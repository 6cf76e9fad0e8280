#include "common/ProgramConfig.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct KeyCase {
    const char* fileText; // nullptr: no file
    QByteArray key;
};

class CipherKeySetting : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CipherKeySetting, ComesFromTheConfigFileOrTheDefault) {
    TempFolder folder;
    const QString path = folder.path(u"kalvenor.conf"_s);
    if (GetParam().fileText)
        folder.writeFile(u"kalvenor.conf"_s, GetParam().fileText);
    EXPECT_EQ(ProgramConfig(path).cipherKey(), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Rows, CipherKeySetting,
                         ::testing::Values(KeyCase{nullptr, "kRamfolpesu"},
                                           KeyCase{"[General]\nPacken=true\n", "kRamfolpesu"},
                                           KeyCase{"[General]\nCipherKey=\n", "kRamfolpesu"},
                                           KeyCase{"[General]\nCipherKey=geheim\n", "geheim"},
                                           KeyCase{"[General]\nCipherKey=a,b\n", "a,b"},
                                           KeyCase{"[General]\nCipherKey=Schl\xC3\xBCssel\n",
                                                   "Schl\xFCssel"}));

} // namespace

namespace {

// The config folder and file the program writes are the owner's only; a FIFO in the file's
// place is neither read (it would block) nor written.
TEST(ProgramConfigFile, WrittenOwnerOnlyAndSpecialFilesIgnored) {
    TempFolder folder;
    const mode_t before = ::umask(022);
    const QString path = folder.path(u"config/kalvenor/kalvenor.conf"_s);
    ProgramConfig(path).setPackFiles(false);
    ::umask(before);
    EXPECT_FALSE(ProgramConfig(path).packFiles());
    EXPECT_EQ(fileMode(path), 0600);
    EXPECT_EQ(fileMode(folder.path(u"config/kalvenor"_s)), 0700);

    const QString fifo = folder.path(u"fifo.conf"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ProgramConfig(fifo).cipherKey(), QByteArray("kRamfolpesu"));
    EXPECT_TRUE(ProgramConfig(fifo).packFiles());
    ProgramConfig(fifo).setPackFiles(false);
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

} // namespace
