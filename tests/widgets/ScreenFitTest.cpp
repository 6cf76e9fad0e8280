#include "widgets/ScreenFit.h"

#include "app/WindowSet.h"
#include "costs/ui/CostWindow.h"
#include "history/ui/ContractDossierWindow.h"
#include "letters/ui/LetterWindow.h"
#include "lists/ui/ContractListWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// The arithmetic on a 1366 × 768 screen whose panel takes the top 32 pixels.
TEST(ScreenFit, SizeAndPlaceWithinTheAvailableArea) {
    const QRect laptop(0, 32, 1366, 736);
    const QMargins frame(4, 30, 4, 4);
    EXPECT_EQ(ScreenFit::fittedSize({480, 631}, laptop, frame), QSize(480, 631));
    EXPECT_EQ(ScreenFit::fittedSize({820, 860}, laptop, frame), QSize(820, 702));
    EXPECT_EQ(ScreenFit::fittedSize({1400, 500}, laptop, frame), QSize(1358, 500));
    EXPECT_EQ(ScreenFit::keptWithin({100, 100}, {500, 400}, laptop), QPoint(100, 100));
    EXPECT_EQ(ScreenFit::keptWithin({1000, 600}, {500, 400}, laptop), QPoint(866, 368));
    EXPECT_EQ(ScreenFit::keptWithin({-50, 0}, {500, 400}, laptop), QPoint(0, 32));
    // Larger than the area: its top-left corner stays on the screen.
    EXPECT_EQ(ScreenFit::keptWithin({10, 10}, {2000, 900}, laptop), QPoint(0, 32));
}

// Which window scrolls on which screen: a laptop's 1366 × 768 at 100 %, and 2560 × 1600 at
// 200 % (1280 × 800 for the windows).
struct WindowCase {
    const char* name;
    bool scrollsOnLaptop;
    bool scrollsAtTwoHundred;
};

class EveryWindow : public MainWindowFixture {
  protected:
    static constexpr const char* kContracts =
        "Stadtwerke;Weg "
        "1;s@x.de;01.01.2026;31.12.2026;Strom;;;12345;Kiel;;;30;;S-1;01.12.2026;;\r\n";

    static bool onLaptop() { return QGuiApplication::primaryScreen()->name() == u"laptop"_s; }

    // The window lies wholly on its screen; where it scrolls, the button at its end can be
    // scrolled into view, and where it does not, it has its specified size.
    void expectFitted(QWidget* window, const WindowCase& c, QSize specified,
                      const char* lastButton) {
        SCOPED_TRACE(c.name);
        const QRect available = window->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << "window " << window->frameGeometry().width() << "×"
            << window->frameGeometry().height() << " at " << window->frameGeometry().x() << ","
            << window->frameGeometry().y() << " on " << available.width() << "×"
            << available.height();
        auto* scroll = window->findChild<QScrollArea*>(u"ScreenFitScrollArea"_s);
        const bool scrolls = onLaptop() ? c.scrollsOnLaptop : c.scrollsAtTwoHundred;
        ASSERT_EQ(scroll != nullptr, scrolls);
        if (!scrolls) {
            EXPECT_EQ(window->size(), specified);
            return;
        }
        auto* button = control<QPushButton>(*window, lastButton);
        ASSERT_NE(button, nullptr);
        scroll->ensureWidgetVisible(button);
        const QRect shown(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
    }
};

TEST_F(EveryWindow, OpensWhollyOnTheScreenItOpensOn) {
    writeContractFile(kContracts);
    start();
    window().show();
    expectFitted(&window(), {"Hauptfenster", false, false}, QSize(480, window().height()), "");

    control<QAction>(window(), "MenuVertragsakte")->trigger();
    expectFitted(windows().dossierWindow(), {"Vertragsakte", true, true}, QSize(820, 860),
                 "ButtonClose");
    windows().dossierWindow()->close();

    click("ToolButton2");
    expectFitted(windows().contractListWindow(), {"Vertragsliste", false, false}, QSize(730, 500),
                 "");
    windows().contractListWindow()->close();

    control<QAction>(window(), "MenuKosten")->trigger();
    expectFitted(windows().costWindow(), {"Kostenübersicht", false, false}, QSize(760, 720), "");
    windows().costWindow()->close();

    bool letterShown = false;
    whenModalShown<LetterWindow>([&](LetterWindow* letter) {
        // With the test screen's thin frames and no panel, 760 + 4 pixels fit 768.
        expectFitted(letter, {"Kündigungsschreiben", false, false}, QSize(720, 760), "ButtonClose");
        letterShown = true;
        letter->reject();
    });
    control<QAction>(window(), "MenuKuendigungSchreiben")->trigger();
    EXPECT_TRUE(letterShown);
}

} // namespace
