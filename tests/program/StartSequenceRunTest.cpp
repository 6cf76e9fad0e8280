// The start sequence without any window: the gate and the error messages are recorded.

#include "program/StartSequence.h"

#include "settings/Cipher.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RunCase {
    const char* name;
    const char* settings;  // plain lines of ini.dat; nullptr: none; "DIR": a folder in its place
    const char* contracts; // nullptr: no contract file
    bool gateAnswer;
    StartSequence::Result result;
    int gateCalls;
    int errors;
    bool contractsRead;
    bool newRecord;
};

class StartSequenceRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(StartSequenceRun, EndsWhereItMust) {
    const RunCase& c = GetParam();
    TempFolder home;
    AppPaths paths;
    paths.dataDir = home.path(u"daten/"_s);
    paths.configFile = home.path(u"kalvenor.conf"_s);
    QDir().mkpath(paths.dataDir);
    if (c.settings && QByteArray(c.settings) == "DIR")
        QDir().mkpath(paths.settingsFile());
    else if (c.settings)
        writeWholeFile(paths.settingsFile(), EncodeString("kRamfolpesu", c.settings));
    if (c.contracts)
        writeWholeFile(paths.contractFile(), c.contracts);

    ProgramData data(paths);
    int gateCalls = 0;
    int errors = 0;
    StartSequence sequence(
        data,
        [&](const QString& password) {
            ++gateCalls;
            EXPECT_EQ(password, u"Geheim"_s);
            return c.gateAnswer;
        },
        [&](const FileResult&) { ++errors; });
    const StartSequence::Outcome outcome = sequence.run();
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(gateCalls, c.gateCalls);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(outcome.contractsRead, c.contractsRead);
    EXPECT_EQ(data.contracts().count() > 0, c.contractsRead);
    EXPECT_EQ(data.contracts().isNewRecord(), c.newRecord);
}

using R = StartSequence::Result;
INSTANTIATE_TEST_SUITE_P(
    Cases, StartSequenceRun,
    ::testing::Values(RunCase{"NothingYet", nullptr, nullptr, true, R::Continue, 0, 0, false, true},
                      RunCase{"ContractsRead", "\r\n\r\n\r\nTrue\r\nnone\r\n", "A;;a@b.de\r\n",
                              true, R::Continue, 0, 0, true, false},
                      RunCase{"RightPassword", "\r\n\r\n\r\n\r\nGeheim\r\n", "A;;a@b.de\r\n", true,
                              R::Continue, 1, 0, true, false},
                      RunCase{"LoginCancelled", "\r\n\r\n\r\n\r\nGeheim\r\n", "A;;a@b.de\r\n",
                              false, R::EndProgram, 1, 0, false, false},
                      RunCase{"UnreadableSettings", "DIR", "A;;a@b.de\r\n", true, R::Failed, 0, 1,
                              false, false}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
