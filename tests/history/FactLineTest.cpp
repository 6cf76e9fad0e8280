#include "history/facts/FactLine.h"

#include "support/QtPrinters.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Status = FactLine::Decoded::Status;

namespace {

const QByteArray kMachine = "0123456789abcdef0123456789abcdef";

// A line's body with the checksum it needs, worked out here on its own.
QByteArray withChecksum(const QByteArray& body) {
    return body + "\t~" +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(16);
}

Fact factWith(QList<Fact::Field> fields, qint64 seq = 7) {
    Fact fact("event");
    fact.machine = kMachine;
    fact.seq = seq;
    fact.fields = std::move(fields);
    return fact;
}

struct RoundTrip {
    const char* name;
    QString value;
};
void PrintTo(const RoundTrip& row, std::ostream* out) {
    *out << row.name;
}

class FactLineRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(FactLineRoundTrip, AwkwardValueComesBackExactlyOnOneLine) {
    const Fact fact = factWith({{"note", GetParam().value}, {"day", u"2026-03-01"_s}, {"z", {}}});
    const QByteArray line = FactLine::encode(fact);
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains('\r'));
    const FactLine::Decoded decoded = FactLine::decode(line, kMachine);
    ASSERT_EQ(decoded.status, Status::Ok) << decoded.reason.toStdString();
    EXPECT_EQ(decoded.fact, fact);
    EXPECT_EQ(decoded.fact.value("note"), GetParam().value);
    EXPECT_TRUE(decoded.fact.has("z"));
    EXPECT_FALSE(decoded.fact.has("y"));
    // One text, one line: encoding what was read gives the same bytes.
    EXPECT_EQ(FactLine::encode(decoded.fact), line);
}

INSTANTIATE_TEST_SUITE_P(
    FactLine, FactLineRoundTrip,
    ::testing::Values(RoundTrip{"Empty", {}}, RoundTrip{"Tab", u"a\tb"_s},
                      RoundTrip{"LineFeed", u"erste\nzweite\n"_s},
                      RoundTrip{"CarriageReturn", u"\r\n\r"_s}, RoundTrip{"Backslash", u"\\"_s},
                      RoundTrip{"EscapeLookalikes", u"\\t\\n\\\\r\\"_s},
                      RoundTrip{"Umlauts", u"Grüße an Jürgen – 45 €"_s},
                      RoundTrip{"Emoji", u"Vertrag 😀 \U0010FFFD"_s},
                      RoundTrip{"EqualsAndTilde", u"a=b=c ~ \t~0123456789abcdef"_s},
                      RoundTrip{"ControlCharacters", u"\x01\x1b[31m\x7f"_s},
                      RoundTrip{"NulCharacter", QString(QChar(0)) + u"x"_s},
                      RoundTrip{"Blanks", u"  vorne und hinten  "_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactLine, LineHasTheFixedForm) {
    Fact fact = factWith({{"day", u"2026-03-01"_s}, {"note", u"a\tb\\c"_s}}, 12);
    EXPECT_EQ(FactLine::encode(fact),
              withChecksum("1\t12\tevent\tday=2026-03-01\tnote=a\\tb\\\\c"));
    fact.fields.clear();
    EXPECT_EQ(FactLine::encode(fact), withChecksum("1\t12\tevent"));
    QByteArray batch;
    FactLine::appendLine(batch, fact);
    EXPECT_EQ(batch, withChecksum("1\t12\tevent") + '\n');
}

struct Damage {
    const char* name;
    QByteArray line; // as it lies in the file, line feed taken off
    const char* reason;
};
void PrintTo(const Damage& row, std::ostream* out) {
    *out << row.name;
}

class FactLineDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(FactLineDamage, LineIsUnreadableWithItsReasonAndKept) {
    const FactLine::Decoded decoded = FactLine::decode(GetParam().line, kMachine);
    EXPECT_EQ(decoded.status, Status::Unreadable);
    EXPECT_TRUE(decoded.reason.contains(QString::fromUtf8(GetParam().reason)))
        << decoded.reason.toStdString();
    EXPECT_EQ(decoded.raw, GetParam().line);
}

// Most damage is made with a fitting checksum: the fields themselves must be checked.
INSTANTIATE_TEST_SUITE_P(
    FactLine, FactLineDamage,
    ::testing::Values(
        Damage{"UnknownEscape", withChecksum("1\t3\tevent\tnote=a\\xb"), "Maskierung"},
        Damage{"LoneBackslashAtEnd", withChecksum("1\t3\tevent\tnote=a\\"), "Maskierung"},
        Damage{"UpperCaseKey", withChecksum("1\t3\tevent\tDay=1"), "Schlüssel"},
        Damage{"KeyStartingWithDigit", withChecksum("1\t3\tevent\t1day=1"), "Schlüssel"},
        Damage{"EmptyKey", withChecksum("1\t3\tevent\t=1"), "Schlüssel"},
        Damage{"FieldWithoutEquals", withChecksum("1\t3\tevent\tday"), "Schlüssel"},
        Damage{"EmptyFieldAtEnd", withChecksum("1\t3\tevent\tday=1\t"), "Schlüssel"},
        Damage{"KeyTwice", withChecksum("1\t3\tevent\tday=1\tday=2"), "doppelt"},
        Damage{"KeyTwiceAmongMany",
               withChecksum("1\t3\tevent\ta=1\tb=\tc=\td=\te=\tf=\tg=\th=\ti=\tj=\tk=\tl=\tm=\tn="
                            "\to=\tp=\tq=\tr=\ta=2"),
               "doppelt"},
        Damage{"SeqZero", withChecksum("1\t0\tevent"), "Folgenummer"},
        Damage{"SeqLeadingZero", withChecksum("1\t01\tevent"), "Folgenummer"},
        Damage{"SeqNegative", withChecksum("1\t-1\tevent"), "Folgenummer"},
        Damage{"SeqNoNumber", withChecksum("1\tzwei\tevent"), "Folgenummer"},
        Damage{"SeqEmpty", withChecksum("1\t\tevent"), "Folgenummer"},
        Damage{"SeqTooLarge", withChecksum("1\t99999999999999999999\tevent"), "Folgenummer"},
        Damage{"SeqOnly", withChecksum("1\t5"), "Art"},
        Damage{"UpperCaseType", withChecksum("1\t3\tEvent"), "Art"},
        Damage{"EmptyType", withChecksum("1\t3\t\tday=1"), "Art"},
        Damage{"TypeWithBlank", withChecksum("1\t3\tev ent"), "Art"},
        Damage{"InvalidUtf8", withChecksum("1\t3\tevent\tnote=\xC3\x28"), "UTF-8"},
        Damage{"OverlongUtf8", withChecksum("1\t3\tevent\tnote=\xC0\xAF"), "UTF-8"},
        Damage{"SurrogateUtf8", withChecksum("1\t3\tevent\tnote=\xED\xA0\x80"), "UTF-8"},
        Damage{"BeyondUnicode", withChecksum("1\t3\tevent\tnote=\xF4\x90\x80\x80"), "UTF-8"},
        Damage{"LoneContinuation", withChecksum("1\t3\tevent\tnote=\x80xyzabcdefgh"), "UTF-8"},
        Damage{"CutUtf8AtEnd", withChecksum("1\t3\tevent\tnote=\xE2\x82"), "UTF-8"},
        Damage{"RawCarriageReturn", withChecksum("1\t3\tevent\tnote=a\rb"), "Wagenrücklauf"},
        Damage{"RawLineFeed", withChecksum("1\t3\tevent\tnote=a\nb"), "Zeilenumbruch"},
        Damage{"ByteOrderMark",
               withChecksum("\xEF\xBB\xBF"
                            "1\t3\tevent"),
               "Format"},
        Damage{"VersionWithLeadingZero", withChecksum("01\t3\tevent"), "Format"},
        Damage{"VersionNoNumber", withChecksum("v1\t3\tevent"), "Format"},
        Damage{"VersionZero", withChecksum("0\t3\tevent"), "Format"},
        Damage{"EmptyLine", "", "leer"},
        Damage{"WindowsLineEnd", withChecksum("1\t3\tevent") + '\r', "Prüfsumme"},
        Damage{"NoChecksum", "1\t3\tevent\tday=1", "Prüfsumme"},
        Damage{"ChecksumUpperCase", withChecksum("1\t3\tevent").toUpper().replace("EVENT", "event"),
               "Prüfsumme"},
        Damage{"ChecksumShort", withChecksum("1\t3\tevent").chopped(1), "Prüfsumme"},
        Damage{"ChecksumOfOtherLine", withChecksum("1\t3\tevent\tday=1").replace("day=1", "day=2"),
               "Prüfsumme"},
        Damage{"TextAfterChecksum", withChecksum("1\t3\tevent") + " ", "Prüfsumme"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactLine, NewerVersionIsToldApartFromDamage) {
    struct Row {
        QByteArray line;
        Status status;
    };
    const Row rows[] = {
        {"2\t3\tevent\tday=1\t~0000000000000000", Status::Newer},
        {"10\tganz anders aufgebaut", Status::Newer},
        {"2", Status::Newer},
        {"02\t3\tevent", Status::Unreadable},
        {"2x\t3\tevent", Status::Unreadable},
        {"-2\t3\tevent", Status::Unreadable},
    };
    for (const Row& row : rows) {
        const FactLine::Decoded decoded = FactLine::decode(row.line, kMachine);
        EXPECT_EQ(decoded.status, row.status) << row.line.toStdString();
        EXPECT_EQ(decoded.raw, row.line);
    }
    // An unknown type in a version-1 line is the caller's to judge: the line reads.
    EXPECT_EQ(FactLine::decode(withChecksum("1\t3\tkuenftige-art\tx=1"), kMachine).status,
              Status::Ok);
}

TEST(FactLine, AnyFlippedBitMakesTheLineUnreadable) {
    const QByteArray line = FactLine::encode(factWith(
        {{"day", u"2026-03-01"_s}, {"note", u"Grüße\tund\\mehr"_s}, {"cents", u"4500"_s}}, 123));
    ASSERT_EQ(FactLine::decode(line, kMachine).status, Status::Ok);
    for (qsizetype i = 0; i < line.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray damaged = line;
            damaged[i] = char(damaged[i] ^ (1 << bit));
            const Status status = FactLine::decode(damaged, kMachine).status;
            // The version digit and its tab may turn into a newer version ("3", "19"); nothing
            // may read as a fact.
            if (i <= 1)
                EXPECT_NE(status, Status::Ok) << "byte " << i << " bit " << bit;
            else
                EXPECT_EQ(status, Status::Unreadable) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(FactLine, FactsThatCannotBeWrittenSayWhy) {
    EXPECT_TRUE(factWith({{"day", u"1"_s}}).problem().isEmpty());
    EXPECT_FALSE(Fact("Event").problem().isEmpty());
    EXPECT_FALSE(Fact("").problem().isEmpty());
    EXPECT_FALSE(factWith({{"day", u"1"_s}, {"day", u"2"_s}}).problem().isEmpty());
    EXPECT_FALSE(factWith({{"da y", u"1"_s}}).problem().isEmpty());
    Fact fact("event");
    fact.set("day", u"1"_s).set("day", u"2"_s).set("note", {});
    EXPECT_TRUE(fact.problem().isEmpty());
    EXPECT_EQ(fact.fields.size(), 2);
    EXPECT_EQ(fact.value("day"), u"2"_s);
}

TEST(FactLine, GlobalIdsAreReadOnlyInTheirExactForm) {
    Fact fact = factWith({}, 42);
    EXPECT_EQ(fact.globalId(), QString::fromLatin1(kMachine) + u":42"_s);
    const std::optional<GlobalId> id = GlobalId::parse(fact.globalId());
    ASSERT_TRUE(id);
    EXPECT_EQ(id->machine, kMachine);
    EXPECT_EQ(id->seq, 42);
    const QString machine = QString::fromLatin1(kMachine);
    for (const QString& bad :
         {machine + u":0"_s, machine + u":042"_s, machine + u":"_s, machine + u":-1"_s,
          machine + u":4 2"_s, machine.toUpper() + u":1"_s, machine.left(31) + u":1"_s,
          machine + u"0:1"_s, machine + u":1000000000000000000"_s, u"x"_s, QString()})
        EXPECT_FALSE(GlobalId::parse(bad)) << bad.toStdString();
}

} // namespace
