#include "platform/QtDesktop.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A real program waited for through the desktop seam: the window goes on meanwhile, and the
// program's end is told with its exit code.
struct RunCase {
    const char* name;
    QString program;
    QStringList arguments;
    bool started;
    int code;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class RunProgram : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunProgram, TellsHowTheProgramEnded) {
    const RunCase& c = GetParam();
    QtDesktop desktop;
    QObject receiver;
    std::optional<ProgramExit> exit;
    desktop.runProgram(c.program, c.arguments, &receiver,
                       [&exit](const ProgramExit& ended) { exit = ended; });
    EXPECT_FALSE(exit) << "told before the event loop ran";
    ASSERT_TRUE(QTest::qWaitFor([&] { return exit.has_value(); }, 10000));
    EXPECT_EQ(exit->started, c.started);
    EXPECT_FALSE(exit->crashed);
    EXPECT_EQ(exit->code, c.code);
    EXPECT_EQ(exit->succeeded(), c.started && c.code == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunProgram,
    ::testing::Values(RunCase{"exitsWithZero", u"sh"_s, {u"-c"_s, u"exit 0"_s}, true, 0},
                      RunCase{"exitsWithThree", u"sh"_s, {u"-c"_s, u"exit 3"_s}, true, 3},
                      RunCase{"missing", u"/nonexistent/xdg-email"_s, {}, false, 0}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// A window closed before the program ended hears nothing of it.
TEST(RunProgramAfterTheWindow, TellsNothingOnceTheReceiverIsGone) {
    QtDesktop desktop;
    auto receiver = std::make_unique<QObject>();
    bool told = false;
    desktop.runProgram(u"sh"_s, {u"-c"_s, u"exit 0"_s}, receiver.get(),
                       [&told](const ProgramExit&) { told = true; });
    receiver.reset();
    // A second program, waited for, ends after the first one.
    std::optional<ProgramExit> second;
    QObject stays;
    desktop.runProgram(u"sh"_s, {u"-c"_s, u"sleep 0.2"_s}, &stays,
                       [&second](const ProgramExit& ended) { second = ended; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 10000));
    EXPECT_FALSE(told);
}

} // namespace
