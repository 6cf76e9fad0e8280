#include "commandline/CommandLine.h"

#include "common/Clock.h"
#include "common/DataFolderLock.h"
#include "history/HistoryStore.h"
#include "support/RecordingStarter.h"
#include "support/TempFolder.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ContractIdentity kGym{u"Fitnesswelt"_s, u"4711-08"_s, 1};
const QByteArray kContracts =
    "Fitnesswelt;;f@x.de;;;Fitnessstudio;;;;;;;;358,80;4711-08;;;\r\n"
    "Stadtwerke Talheim GmbH;;s@x.de;;;Strom;;;;;;;;1.008,00;55512;;;\r\n";

QByteArray mt940() {
    QByteArray text = ":20:STARTUMSE\r\n:25:10020030/1\r\n:28C:1\r\n";
    const auto turnover = [&](const char* day, const char* amount, const char* details) {
        text += QByteArray(":61:") + day + "D" + amount + "NDDTNONREF\r\n:86:105?00LASTSCHRIFT" +
                details + "\r\n";
    };
    turnover("2612011201", "29,90", "?20SVWZ+Beitrag 4711-08?32Fitnesswelt GmbH");
    turnover("2609150915", "84,00", "?20SVWZ+Abschlag 55512?32Stadtwerke Talheim");
    turnover("2610151015", "84,00", "?20SVWZ+Abschlag 55512?32Stadtwerke Talheim");
    turnover("2611161116", "96,00", "?20SVWZ+Abschlag 55512?32Stadtwerke Talheim");
    turnover("2612151215", "96,00", "?20SVWZ+Abschlag 55512?32Stadtwerke Talheim");
    turnover("2610031003", "10,99", "?20SVWZ+Premium?32Spotify AB");
    turnover("2611031103", "10,99", "?20SVWZ+Premium?32Spotify AB");
    turnover("2612031203", "10,99", "?20SVWZ+Premium?32Spotify AB");
    return text + "-\r\n";
}

class StatementCommandLine : public ::testing::Test {
  protected:
    StatementCommandLine() {
        paths = AppPaths::inDataDir(folder.path(u"kalvenordata"_s) + u'/');
        paths.configFile = folder.path(u"kalvenor.conf"_s);
        qputenv("XDG_STATE_HOME", folder.path(u"state"_s).toLocal8Bit());
    }
    void SetUp() override {
        QDir().mkpath(paths.dataDir);
        writeWholeFile(paths.contractFile(), kContracts);
        HistoryStore history(paths.historyStoreFile());
        history.setLines(
            LineStore::fromLines({QString::fromLatin1(kContracts.split('\r')[0]),
                                  QString::fromLatin1(kContracts.split('\n')[1].chopped(1))}));
        ASSERT_TRUE(history.open());
        ASSERT_TRUE(history.addEvent(
            kGym,
            {.kind = EventKind::Sent, .day = QDate(2026, 9, 1), .endAsked = QDate(2026, 10, 31)}));
        ASSERT_TRUE(history.addEvent(kGym, {.kind = EventKind::Confirmed,
                                            .day = QDate(2026, 9, 10),
                                            .confirmedEnd = QDate(2026, 10, 31)}));
    }

    struct Result {
        int code = -1;
        QString out;
        QString err;
    };
    Result run(const QString& file) {
        const CommandLine::Parsed parsed =
            CommandLine::parse({u"kalvenor"_s, u"--import-statement"_s, file});
        EXPECT_TRUE(parsed.request) << parsed.error.toStdString();
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        Result result;
        result.code =
            CommandLine::run(*parsed.request, {paths, clock, out, err, u"/bin/false"_s, programs});
        result.out = QString::fromUtf8(out.data());
        result.err = QString::fromUtf8(err.data());
        return result;
    }
    qsizetype payments(const ContractIdentity& contract) {
        HistoryStore history(paths.historyStoreFile(), nullptr, HistoryStore::Access::ReadOnly);
        EXPECT_TRUE(history.open());
        qsizetype count = 0;
        for (const ContractEvent& event : history.events(contract))
            count += event.kind == EventKind::Payment;
        return count;
    }

    TempFolder folder;
    AppPaths paths;
    FixedClock clock{QDate(2027, 1, 5)};
    RecordingStarter programs;
};

TEST_F(StatementCommandLine, RecordsTheCertainMatchesAndPrintsALinePerFinding) {
    const QString file = folder.writeFile(u"umsaetze.sta"_s, mt940());
    const Result first = run(file);
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, u"Zahlungen eingetragen\t5\n"
                         "Schon eingetragen\t0\n"
                         "Abbuchung nach Vertragsende\tFitnesswelt\t29,90 € am 01.12.2026, "
                         "zurückfordern bis 26.01.2027\n"
                         "Preisänderung\tStadtwerke Talheim GmbH\t84,00 → 96,00 € monatlich\n"
                         "Vorschlag\tSpotify AB\tmonatlich 10,99 €\n"_s);
    EXPECT_EQ(payments(kGym), 1);
    EXPECT_EQ(readWholeFile(paths.contractFile()), kContracts);

    const Result again = run(file);
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.startsWith(u"Zahlungen eingetragen\t0\nSchon eingetragen\t5\n"_s))
        << again.out.toStdString();
    EXPECT_EQ(payments(kGym), 1);
}

TEST_F(StatementCommandLine, AFileThatIsNoStatementEndsWithCodeOneAndRecordsNothing) {
    const Result result = run(folder.writeFile(u"notiz.txt"_s, "Einkaufsliste: Milch, Brot\n"));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, u"Kalvenor: „notiz.txt“ ist kein Kontoauszug: Kalvenor liest camt.053 "
                          "(XML oder ZIP), MT940 und die CSV-Exporte der Banken.\n"_s);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(payments(kGym), 0);
}

TEST_F(StatementCommandLine, IsRefusedWhileTheWindowHoldsTheData) {
    DataFolderLock window(paths.dataDir);
    ASSERT_EQ(window.take(DataFolderLock::Role::Window), DataFolderLock::Outcome::Taken);
    const Result result = run(folder.writeFile(u"umsaetze.sta"_s, mt940()));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(u"Kalvenor läuft gerade"_s)) << result.err.toStdString();
    EXPECT_EQ(payments(kGym), 0);
}

} // namespace
