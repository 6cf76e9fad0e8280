#include "history/ui/EndedContractsWindow.h"

#include "app/MainWindowControls.h"
#include "app/WindowSet.h"
#include "history/HistoryStore.h"
#include "lifecycle/CancellationCourse.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class EndedContractsWindowTest : public MainWindowFixture {};

// The ended contracts, newest end first, with what they cost; a double click shows one in the
// main window. A cancellation without confirmation is not ended, even after its end.
TEST_F(EndedContractsWindowTest, ListsTheEndedContractsAndShowsOneInTheMainWindow) {
    writeContractFile("Laufend;;l@x.de;;;Strom;;;;;;;;100;L-1;;;\r\n"
                      "Fitness;;f@x.de;;;Fitnessstudio;;;;;;;;359,88;F-1;;;\r\n"
                      "Zeitung;;z@x.de;;;Abo;;;;;;;;120,00;Z-1;;;\r\n"
                      "Offen;;o@x.de;;;DSL;;;;;;;;300;O-1;;;\r\n");
    start();
    ASSERT_TRUE(history().addEvent({u"Fitness"_s, u"F-1"_s, 1},
                                   {.kind = EventKind::Ended, .day = QDate(2026, 11, 30)}));
    ASSERT_TRUE(
        history().addEvent({u"Zeitung"_s, u"Z-1"_s, 1},
                           {.kind = EventKind::Sent,
                            .day = QDate(2026, 8, 1),
                            .endAsked = QDate(2026, 9, 30),
                            .way = SendingWay::Email}));
    ASSERT_TRUE(history().addEvent({u"Zeitung"_s, u"Z-1"_s, 1},
                                   {.kind = EventKind::Confirmed, .day = QDate(2026, 8, 3)}));
    ASSERT_TRUE(
        history().addEvent({u"Offen"_s, u"O-1"_s, 1},
                           {.kind = EventKind::Sent,
                            .day = QDate(2026, 8, 1),
                            .endAsked = QDate(2026, 10, 31),
                            .way = SendingWay::Letter}));

    control<QAction>(window(), "MenuBeendet")->trigger();
    EndedContractsWindow* ended = windows().endedContractsWindow();
    ASSERT_TRUE(ended->isVisible());
    EXPECT_EQ(ended->windowTitle(), u"Beendete Verträge"_s);
    EXPECT_EQ(ended->model().rows(),
              QVector<QStringList>(
                  {{u"Fitness"_s, u"Fitnessstudio"_s, u"F-1"_s, u"30.11.2026"_s, u"359,88"_s},
                   {u"Zeitung"_s, u"Abo"_s, u"Z-1"_s, u"30.09.2026"_s, u"120,00"_s}}));
    EXPECT_EQ(control<QLabel>(*ended, "LabelSum")->text(),
              u"2 Verträge beendet, zusammen 479,88 € pro Jahr"_s);

    QTreeView* view = control<QTreeView>(*ended, "ListEnded");
    const QRect cell = view->visualRect(ended->model().index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(fieldText(ContractField::Company), u"Zeitung"_s);
    EXPECT_EQ(status(MainStatus::Message), u"Beendet am 30.09.2026"_s);
}

} // namespace
