// The auto-paste of the web-login window on a real X server: the copy button, then the user's
// left click into another window, and the value arrives there through XTest.

#include "common/Clock.h"
#include "platform/QtDesktop.h"
#include "platform/SyntheticInput.h"
#include "settings/ui/WebLoginWindow.h"
#include "support/Controls.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/X11Pointer.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(X11Paste, NextLeftClickTypesTheCopiedValueIntoAnotherWindow) {
    QWidget other;
    other.setWindowTitle(u"Anmeldeseite"_s);
    auto* field = new QLineEdit(&other);
    field->setGeometry(10, 10, 280, 30);
    other.setGeometry(600, 400, 300, 60);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    const std::unique_ptr<SyntheticInput> input = createSyntheticInput();
    ASSERT_TRUE(input->available());
    ScriptedDialogs dialogs;
    QtDesktop desktop;
    FixedClock clock(QDate(2026, 12, 15));
    RecordingHelp help;
    TempFolder folder;
    WebLoginWindow web(Seams{dialogs, desktop, clock, help, *input}, "kRamfolpesu");
    const auto copyAndPaste = [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&web));
        control<QLineEdit>(web, "EditUser")->setText(u"kunde42"_s);
        QTest::mouseClick(control<QToolButton>(web, "Button2"), Qt::LeftButton);
        ASSERT_TRUE(control<QTimer>(web, "Timer5")->isActive());
        X11Pointer::pressLeftAt(field->mapToGlobal(field->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), u"kunde42"_s, 10000);
        X11Pointer::releaseLeft();
        EXPECT_FALSE(control<QTimer>(web, "Timer5")->isActive());
    };
    QTimer::singleShot(0, &web, [&] {
        copyAndPaste();
        web.reject();
    });
    web.move(50, 50);
    web.showModal(u"www.stadtwerke.de"_s, folder.path() + u'/');
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    XvfbServer server;
    if (!server.start()) {
        fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
