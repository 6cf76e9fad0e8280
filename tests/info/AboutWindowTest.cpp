#include "info/AboutWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "widgets/ClickableLabel.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class AboutBox : public MainWindowFixture {};

TEST_F(AboutBox, ShowsTheBuildVersionAndTheLinkOpensTheSite) {
    start();
    whenModalShown<AboutWindow>([](AboutWindow* about) {
        EXPECT_EQ(control<QLabel>(*about, "Label1")->text(), u"Kalvenor SW"_s);
        EXPECT_EQ(control<QLabel>(*about, "LabelRelease")->text(), u"Release"_s);
        EXPECT_EQ(control<QLabel>(*about, "LabelVersion")->text(),
                  QStringLiteral(KALVENOR_VERSION));
        EXPECT_EQ(control<QLabel>(*about, "LabelVersion")->text().count(u'.'), 3);
        EXPECT_FALSE(control<QLabel>(*about, "Image2")->pixmap().isNull());
        EXPECT_TRUE(control<QLabel>(*about, "LabelRights")
                        ->text()
                        .contains(u"GNU GPL, Version 3 oder später"_s))
            << control<QLabel>(*about, "LabelRights")->text().toStdString();
        // The box closes on a click anywhere, but the link's press is the link's: the box must
        // still be there when the button comes up, or the site never opens.
        QTest::mousePress(control<ClickableLabel>(*about, "Label5"), Qt::LeftButton);
        EXPECT_TRUE(about->isVisible());
        QTest::mouseRelease(control<ClickableLabel>(*about, "Label5"), Qt::LeftButton);
    });
    control<QAction>(window(), "MenuInfo")->trigger();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(AboutWindow::homepage())});
    EXPECT_FALSE(windows().aboutWindow()->isVisible());
}

TEST(AboutVersion, NoVersionCompiledInReadsNichtVerfuegbar) {
    EXPECT_EQ(AboutWindow::versionText(QString()), u"Nicht verfügbar"_s);
    EXPECT_EQ(AboutWindow::versionText(u"1.2.3.4"_s), u"1.2.3.4"_s);
}

} // namespace
