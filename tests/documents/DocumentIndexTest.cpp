#include "documents/DocumentIndex.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace DocumentIndex;

namespace {

struct KeyCase {
    const char* company;
    const char* contractNo;
    const char* file;
};

class IndexFileName : public ::testing::TestWithParam<KeyCase> {};

TEST_P(IndexFileName, ComesFromCompanyAndContractNumber) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(
        indexFileName(documentKey(QString::fromUtf8(c.company), QString::fromUtf8(c.contractNo))),
        QString::fromUtf8(c.file));
}

INSTANTIATE_TEST_SUITE_P(Rows, IndexFileName,
                         ::testing::Values(KeyCase{"Stadtwerke Nord", "12 345", "stadtw12345.dat"},
                                           KeyCase{"", "", ".dat"},
                                           KeyCase{"  EON ", " 7 ", "eon7.dat"},
                                           KeyCase{"ÄRA Versand", "1", "Ärave1.dat"},
                                           KeyCase{"Gas AG", "../../x", "gasag.._.._x.dat"},
                                           KeyCase{"A/B Werke", "A/B", "a_bweA_B.dat"}));

struct SizeCase {
    qint64 bytes;
    const char* text;
};

class SizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, UsesDecimalUnitsAndGermanDecimals) {
    EXPECT_EQ(sizeText(GetParam().bytes, QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Rows, SizeText,
                         ::testing::Values(SizeCase{0, "0 Bytes"}, SizeCase{1000, "1000 Bytes"},
                                           SizeCase{1001, "1,00 KB"},
                                           SizeCase{1000000, "1000,00 KB"},
                                           SizeCase{1000001, "1,00 MB"},
                                           SizeCase{5368709120LL, "5368,71 MB"},
                                           // beyond 2^53 a double drops the last digits
                                           SizeCase{9007199254740993LL, "9007199254,74 MB"},
                                           SizeCase{9223372036854775807LL, "9223372036854,78 MB"},
                                           SizeCase{1005, "1,01 KB"}, SizeCase{-1, "-1 Bytes"}));

TEST(DocumentIndex, PointAsDecimalSeparatorElsewhere) {
    EXPECT_EQ(sizeText(1001, QLocale(QLocale::English, QLocale::UnitedStates)), u"1.00 KB"_s);
}

TEST(DocumentIndex, PathParts) {
    EXPECT_EQ(fileNamePart(u"/home/anna/Rechnungen/strom 2026.pdf"_s), u"strom 2026.pdf"_s);
    EXPECT_EQ(folderPart(u"/home/anna/Rechnungen/strom 2026.pdf"_s), u"/home/anna/Rechnungen/"_s);
    EXPECT_EQ(fileNamePart(u"ohne Ordner"_s), u"ohne Ordner"_s);
    EXPECT_EQ(folderPart(u"ohne Ordner"_s), QString());
}

TEST(DocumentIndex, RowsMarkMissingFiles) {
    TempFolder folder;
    const QString present = folder.writeFile(u"rechnung.pdf"_s, "%PDF");
    const Rows rows = tableRows({present, u"/nirgends/vertrag.pdf"_s, QString()});
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.missing, 2);
    EXPECT_EQ(rows.rows[0].mid(1, 2), QStringList({u"1"_s, u"rechnung.pdf"_s}));
    EXPECT_FALSE(rows.rows[0][3].isEmpty());
    EXPECT_EQ(rows.rows[1].mid(1, 3), QStringList({u"2"_s, u"[*** vertrag.pdf ***]"_s, u""_s}));
    EXPECT_EQ(rows.rows[2][kLineCell], u"2"_s);
}

} // namespace
