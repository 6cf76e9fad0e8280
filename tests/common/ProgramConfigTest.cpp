#include "common/ProgramConfig.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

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
