// F1 in a window that has no help page of its own opens the help at its section.

#include "app/NoticePeriodDialog.h"
#include "app/TermDialog.h"
#include "app/WindowSet.h"
#include "backup/ui/HistoryWindow.h"
#include "backup/ui/RestoreNotice.h"
#include "documents/ui/DocumentsWindow.h"
#include "documents/ui/FileInfoWindow.h"
#include "history/ui/CourseEventDialog.h"
#include "history/ui/EndedContractsWindow.h"
#include "history/ui/PriceLetterDialog.h"
#include "info/AboutWindow.h"
#include "letters/ui/SenderWindow.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/ui/WebLoginWindow.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

struct SectionCase {
    const char* window;
    std::function<QWidget*(WindowSet&, Seams, QWidget* parent)> open;
    HelpTopic section;
};

class HelpSections : public MainWindowFixture, public ::testing::WithParamInterface<SectionCase> {
  protected:
    Seams seams() { return {dialogs, desktop, clock, help, input}; }
};

TEST_P(HelpSections, F1OpensTheHelpAtTheWindowsSection) {
    writeContractFile("Stadtwerke;;s@x.de\r\n");
    start();
    QWidget* shown = GetParam().open(windows(), seams(), &window());
    ASSERT_NE(shown, nullptr);
    shown->show();
    QApplication::setActiveWindow(shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown)) << GetParam().window;
    QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_F1);
    EXPECT_EQ(help.topics, QList<HelpTopic>{GetParam().section}) << GetParam().window;
    shown->close();
}

// The dialogs the Vertragsakte makes for itself, made here alone.
template <typename Dialog> QWidget* ownDialog(Seams seams, QWidget* parent) {
    return new Dialog(seams, parent);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HelpSections,
    ::testing::Values(
        SectionCase{"documents", [](WindowSet& w, Seams, QWidget*) { return w.documentsWindow(); },
                    HelpTopic::Documents},
        SectionCase{"file information",
                    [](WindowSet& w, Seams, QWidget*) { return w.fileInfoWindow(); },
                    HelpTopic::Documents},
        SectionCase{"settings", [](WindowSet& w, Seams, QWidget*) { return w.settingsWindow(); },
                    HelpTopic::Settings},
        SectionCase{"web logins", [](WindowSet& w, Seams, QWidget*) { return w.webLoginWindow(); },
                    HelpTopic::WebLogins},
        SectionCase{"about", [](WindowSet& w, Seams, QWidget*) { return w.aboutWindow(); },
                    HelpTopic::About},
        SectionCase{"sender", [](WindowSet& w, Seams, QWidget*) { return w.senderWindow(); },
                    HelpTopic::Sender},
        SectionCase{"ended contracts",
                    [](WindowSet& w, Seams, QWidget*) { return w.endedContractsWindow(); },
                    HelpTopic::EndedContracts},
        SectionCase{"backup history",
                    [](WindowSet& w, Seams, QWidget*) { return w.historyWindow(); },
                    HelpTopic::BackupHistory},
        SectionCase{"restore notice",
                    [](WindowSet& w, Seams, QWidget*) { return w.restoreNotice(); },
                    HelpTopic::Restore},
        SectionCase{"notice period",
                    [](WindowSet& w, Seams, QWidget*) { return w.noticePeriodDialog(); },
                    HelpTopic::NoticePeriod},
        SectionCase{"contract term", [](WindowSet& w, Seams, QWidget*) { return w.termDialog(); },
                    HelpTopic::Term},
        SectionCase{
            "course event",
            [](WindowSet&, Seams s, QWidget* p) { return ownDialog<CourseEventDialog>(s, p); },
            HelpTopic::CourseEvent},
        SectionCase{
            "price letter",
            [](WindowSet&, Seams s, QWidget* p) { return ownDialog<PriceLetterDialog>(s, p); },
            HelpTopic::PriceLetter}));

} // namespace
