#include "model/ContractRecord.h"

#include <QStringList>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ContractRecord, TakesThePositionsTheLineHas) {
    const ContractRecord five =
        ContractRecord::fromLine(u"Stadtwerke;Hauptstr. 1;info@sw.de;01.01.2026;23.11.2026"_s);
    EXPECT_EQ(five[ContractField::Company], u"Stadtwerke"_s);
    EXPECT_EQ(five[ContractField::CancelDate], u"23.11.2026"_s);
    EXPECT_EQ(five[ContractField::ContractType], QString());
    EXPECT_EQ(five[ContractField::ExtraLabel], QString());

    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(u"f%1"_s.arg(i));
    const ContractRecord record = ContractRecord::fromLine(twenty.join(u';'));
    EXPECT_EQ(record[ContractField::ExtraLabel], u"f17"_s);
    EXPECT_EQ(record.toLine(), twenty.mid(0, 18).join(u';'));

    EXPECT_EQ(ContractRecord::fromLine(u""_s).toLine(), QString(17, u';'));
}

// Readers that need only the first fields name the last one: the fields up to it read as in the
// whole record (quoted or not), the ones after it stay empty.
struct FirstFieldsCase {
    const char* line;
    QStringList wanted; // Company, Street, Email, StartDate, CancelDate up to ContractType
};

class FirstFields : public ::testing::TestWithParam<FirstFieldsCase> {};

TEST_P(FirstFields, ReadAsTheWholeRecordAndLeaveTheRestEmpty) {
    const QString line = QString::fromUtf8(GetParam().line);
    const ContractRecord whole = ContractRecord::fromLine(line);
    const ContractRecord first = ContractRecord::fromLine(line, ContractField::ContractType);
    const ContractRecord::FieldViews views(line, ContractField::ContractType);
    for (int i = 0; i < ContractRecord::FieldCount; ++i) {
        const auto field = ContractField(i);
        const QString expected = GetParam().wanted.value(i);
        if (i <= int(ContractField::ContractType)) {
            EXPECT_EQ(whole[field], expected) << i;
            EXPECT_EQ(first[field], expected) << i;
            EXPECT_EQ(views[field].toString(), expected) << i;
        } else {
            EXPECT_TRUE(first[field].isEmpty()) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FirstFields,
    ::testing::Values(
        FirstFieldsCase{"", {}}, FirstFieldsCase{"A", {u"A"_s}},
        FirstFieldsCase{"A;", {u"A"_s, u""_s}},
        FirstFieldsCase{"A;B;C;D;E;Strom;DE;web",
                        {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"Strom"_s}},
        FirstFieldsCase{"\"Müller; Söhne\";B;\"x\"\"y\";;31.12.2026;Gas;\"later;quoted\"",
                        {u"Müller; Söhne"_s, u"B"_s, u"x\"y"_s, u""_s, u"31.12.2026"_s, u"Gas"_s}},
        FirstFieldsCase{"A;B;C;D;E;F;\"quoted after the last;one\"",
                        {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}},
        FirstFieldsCase{";;;", {u""_s, u""_s, u""_s, u""_s}}));

TEST(ContractRecord, TrimsTheEditFieldsButNotTheCaption) {
    ContractRecord record;
    record[ContractField::Company] = u"  Stadtwerke \t"_s;
    record[ContractField::ExtraLabel] = u" Zählernummer "_s;
    const QString line = record.toLine();
    EXPECT_TRUE(line.startsWith(u"Stadtwerke;"_s));
    EXPECT_TRUE(line.endsWith(u"; Zählernummer "_s));
}

class FieldValueRoundTrip : public ::testing::TestWithParam<const char16_t*> {};

// Whatever a field holds, it reads back as the same value and shifts no other field.
TEST_P(FieldValueRoundTrip, ReadsBackUnchanged) {
    const QString value = QString::fromUtf16(GetParam());
    for (int position = 0; position < ContractRecord::FieldCount; ++position) {
        SCOPED_TRACE(position);
        ContractRecord record;
        for (int i = 0; i < ContractRecord::FieldCount; ++i)
            record.fields[i] = u"n%1"_s.arg(i);
        record.fields[position] = value;
        const ContractRecord back = ContractRecord::fromLine(record.toLine());
        EXPECT_EQ(back.fields, record.fields) << "position " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, FieldValueRoundTrip,
                         ::testing::Values(u"a;b", u"\"quoted\"", u"\"", u"\"\"", u";", u";;\";",
                                           u"say \"hi\"", u"x\"", u"\"a;b\"c", u"Müller & Söhne €",
                                           u"Łódź", u"a\u0001b", u""));

TEST(ContractRecord, LineBreaksInsideAFieldBecomeSpaces) {
    ContractRecord record;
    record[ContractField::Street] = u"Haus 1\r\nHinterhof"_s;
    EXPECT_EQ(ContractRecord::fromLine(record.toLine())[ContractField::Street],
              u"Haus 1  Hinterhof"_s);
}

} // namespace
