/*
 * Drives the contract list window through the main window's buttons, menu items and column
 * headings, then reads back what the view shows. A test first puts its contracts in the file,
 * starts the program on it and only then opens a list. A row has two identities: its place on the
 * screen, which sorting and filtering change, and its contract's number in the file, shown in
 * column 1. Many checks make sure that picking, searching and refilling keep the two apart.
 * DueContractList builds on the same helpers and adds history entries, from which the due list
 * takes extra dates and notes.
 */
#include "history/HistoryStore.h"
#include "law/LawFacts.h"
#include "lists/ui/ContractListWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ShownRows.h"
#include "support/Typing.h"
#include "widgets/SearchPrompt.h"
#include "widgets/StatusPanels.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The helpers look their controls up by object name on each call, so no test keeps a pointer from
// one step to the next.
class ContractList : public MainWindowFixture {
  protected:
    // The file has to be written before start(), because the tests expect its contracts to be
    // loaded once the window is up. A test that wants no contracts calls start() alone.
    void startWith(const QByteArray& lines) {
        writeContractFile(lines);
        start();
    }
    ContractListWindow& list() { return *windows().contractListWindow(); }
    QTreeView* view() { return control<QTreeView>(list(), "MyList"); }
    StatusPanels* statusBar() { return control<StatusPanels>(list(), "StatusBar1"); }
    void clickListButton(const char* name) {
        QTest::mouseClick(control<QToolButton>(list(), name), Qt::LeftButton);
    }
    // Reads one column from top to bottom as shown, so a single comparison checks both the content
    // and the order of the rows.
    QStringList column(int c) {
        QStringList values;
        for (const QStringList& row : shownRows(list().model()))
            values.append(row[c]);
        return values;
    }
    // Clicks the middle of the section, well away from its edges, where a press could start a
    // column resize instead of a sort. The position is taken relative to the header's viewport, so
    // it also holds when the header is scrolled.
    void clickHeader(int section) {
        QHeaderView* header = view()->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
    }
    // The row counts from 0 in the order shown, after sorting and filtering; it is not the
    // contract's place in the file.
    void selectRow(int row) { view()->setCurrentIndex(list().model().index(row, 1)); }
    // The answer is prepared before the button is clicked, because a modal prompt can hold up the
    // click until it is closed. The term is captured by value, so the handler does not depend on
    // the caller's string.
    void searchFor(const QString& term) {
        whenModalShown<SearchPrompt>([term](SearchPrompt* prompt) {
            typeText(control<QLineEdit>(*prompt, "EditInput"), term);
            QTest::mouseClick(control<QPushButton>(*prompt, "ButtonSave"), Qt::LeftButton);
        });
        clickListButton("ToolButton4");
    }

    // One contract with a date far ahead, one whose date counts as due and one without a date. In
    // each line the company is the first field, the date the fifth and the type the sixth.
    static constexpr const char* kThree = "Stadtwerke;;s@x.de;;31.12.2027;Strom\r\n"
                                          "Versicherung AG;;v@x.de;;14.12.2026;Haftpflicht\r\n"
                                          "Gaswerk;;g@x.de;;;Gas\r\n";
};

TEST_F(ContractList, AllListsEveryContractInFileOrder) {
    startWith(kThree);
    click("ToolButton2");
    ASSERT_TRUE(list().isVisible());
    EXPECT_EQ(list().windowTitle(), u"Vertragsliste"_s);
    // Neither the types nor the dates ascend in the file, so 1, 2, 3 shows that opening the list
    // does not sort by them.
    EXPECT_EQ(column(1), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(column(2), QStringList({u"Strom"_s, u"Haftpflicht"_s, u"Gas"_s}));
    EXPECT_EQ(statusBar()->text(0), u"  Datensätze: "_s);
    EXPECT_EQ(statusBar()->text(1), u"3"_s);
    EXPECT_EQ(list().dataDir(), dataDir());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ContractList, DueListShowsTheDueContractWithItsFilePosition) {
    startWith(kThree);
    control<QAction>(window(), "MenuKuendigung")->trigger();
    // The only row keeps the number 2, its place in the file, although it stands first in the
    // list. Stadtwerke is not due yet and Gaswerk has no date, so both stay out.
    EXPECT_EQ(shownRows(list().model()),
              QVector<QStringList>({{u""_s, u"2"_s, u"Haftpflicht"_s, u"14.12.2026"_s,
                                     u"Versicherung AG"_s, u"verspätet"_s}}));
    EXPECT_FALSE(view()->isColumnHidden(ContractTableModel::Note));
}

TEST_F(ContractList, FirstEmptyDueRequestAfterStartIsSilent) {
    startWith("A;;a@x.de;;31.12.2027\r\n");
    control<QAction>(window(), "MenuKuendigung")->trigger();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(list().isVisible());
    // The same request a second time does give the message, so the silence holds for the first one
    // only. The list stays closed both times.
    control<QAction>(window(), "MenuKuendigung")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"Keine fälligen Termine gefunden."_s});
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Information);
    EXPECT_FALSE(list().isVisible());
}

TEST_F(ContractList, NoContractsNoListAndNoMessage) {
    start();
    control<QAction>(window(), "MenuAlle")->trigger();
    control<QAction>(window(), "MenuKuendigung")->trigger();
    // With contracts in the file, a second due request without a hit brings a message; with no
    // contracts at all even the second one stays silent.
    control<QAction>(window(), "MenuKuendigung")->trigger();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(list().isVisible());
}

TEST_F(ContractList, ColumnClicksSortUpDownUpAndShowingStartsAscendingAgain) {
    startWith("A;;a@x.de;;01.02.2024\r\nB;;b@x.de;;31.01.2024\r\nC;;c@x.de;;15.03.2023\r\n");
    click("ToolButton2");
    clickHeader(3);
    // Sorted as text, 01.02.2024 would come first. Compared as dates, 15.03.2023 leads and
    // 01.02.2024 comes last.
    EXPECT_EQ(column(3), QStringList({u"15.03.2023"_s, u"31.01.2024"_s, u"01.02.2024"_s}));
    clickHeader(3);
    EXPECT_EQ(column(3), QStringList({u"01.02.2024"_s, u"31.01.2024"_s, u"15.03.2023"_s}));
    clickHeader(3);
    EXPECT_EQ(column(1), QStringList({u"3"_s, u"2"_s, u"1"_s}));
    // A click on another column starts ascending again, whatever direction the previous column
    // had.
    clickHeader(1);
    EXPECT_EQ(column(1), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    clickHeader(1);
    EXPECT_EQ(column(1), QStringList({u"3"_s, u"2"_s, u"1"_s}));
    clickHeader(0); // the empty first column: all rows equal
    // The rows stay at 3, 2, 1 because equal rows keep the order they had before the click.
    EXPECT_EQ(column(1), QStringList({u"3"_s, u"2"_s, u"1"_s}));
    clickHeader(1);
    clickHeader(1);
    EXPECT_EQ(column(1), QStringList({u"3"_s, u"2"_s, u"1"_s}));

    list().close();
    click("ToolButton2");
    clickHeader(1); // the column sorted last, yet ascending after showing
    EXPECT_EQ(column(1), QStringList({u"1"_s, u"2"_s, u"3"_s}));
}

TEST_F(ContractList, PickingARowShowsItsContractAndClosesTheList) {
    startWith(kThree);
    // Moves away from the first contract, so that picking row 0 really has to change the one
    // shown.
    click("ButtonLast");
    click("ToolButton2");
    selectRow(0);
    clickListButton("ToolButton1");
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(window().data().currentIndex(), 0);
    EXPECT_EQ(fieldText(ContractField::Company), u"Stadtwerke"_s);

    click("ToolButton2");
    // Sorting by company puts Gaswerk, the third contract in the file, into row 0. A pick that
    // took the screen row for the file position would show Stadtwerke.
    clickHeader(4);
    const QModelIndex gaswerk = list().model().index(0, 4);
    ASSERT_EQ(gaswerk.data().toString(), u"Gaswerk"_s);
    const QRect cell = view()->visualRect(gaswerk);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(fieldText(ContractField::Company), u"Gaswerk"_s);
    EXPECT_EQ(status(1), u"3"_s);
}

TEST_F(ContractList, PickWithoutSelectionOnlyCloses) {
    startWith(kThree);
    click("ToolButton2");
    // clearSelection() removes the selection but leaves the view's current index as it is.
    view()->clearSelection();
    clickListButton("ToolButton1");
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(fieldText(ContractField::Company), u"Stadtwerke"_s);
}

TEST_F(ContractList, SearchSelectsTheFirstRowWithTheTerm) {
    startWith(kThree);
    click("ToolButton2");
    // Only Versicherung AG has a date in 2026, so the search passes over row 0, whose date is
    // 31.12.2027.
    searchFor(u"2026"_s);
    EXPECT_EQ(view()->currentIndex().row(), 1);
    // The lower-case term finds "Gaswerk", so case does not matter here.
    searchFor(u"gasw"_s);
    EXPECT_EQ(view()->currentIndex().row(), 2);
    EXPECT_EQ(list().searchText(), u"gasw"_s);
    searchFor(u"haus"_s);
    // This is the only message so far, so the two successful searches showed none. A failed search
    // also clears the remembered term.
    EXPECT_EQ(dialogs.texts(), QStringList{u"Suchbegriff nicht gefunden."_s});
    EXPECT_EQ(list().searchText(), QString());
}

TEST_F(ContractList, RefillingAnOpenListKeepsItsPlaceAndCountsAnew) {
    startWith(kThree);
    click("ToolButton2");
    // A size and place set by hand, so that a window put back to its defaults during the refill
    // would be noticed.
    list().resize(800, 600);
    list().move(40, 30);
    const QRect before = list().geometry();
    control<QAction>(window(), "MenuKuendigung")->trigger();
    EXPECT_EQ(list().geometry(), before);
    // The list held three rows before; the count has to follow the refill and not stay at 3.
    EXPECT_EQ(statusBar()->text(1), u"1"_s);
}

// The reminders' due list says why each row is there; a row sorted elsewhere still picks its own
// contract.
TEST_F(ContractList, RemindersDueListSortsAndPicksByTheRowsContract) {
    startWith(kThree);
    window().showDueContracts();
    ASSERT_TRUE(list().isVisible());
    EXPECT_FALSE(view()->isColumnHidden(5));
    // Unlike the list behind MenuKuendigung, this one also names Gaswerk, which has no date, and
    // gives that as the reason.
    EXPECT_EQ(column(5), QStringList({u"verspätet"_s, u"ohne gültigen Kündigungstermin"_s}));
    // Gaswerk moves from the second row to the first, so picking row 0 must now lead to it and no
    // longer to Versicherung AG.
    clickHeader(4);
    EXPECT_EQ(column(4), QStringList({u"Gaswerk"_s, u"Versicherung AG"_s}));
    selectRow(0);
    clickListButton("ToolButton1");
    EXPECT_EQ(fieldText(ContractField::Company), u"Gaswerk"_s);

    // The plain lists hide the column again.
    click("ToolButton2");
    EXPECT_TRUE(view()->isColumnHidden(5));
    // The order by company is gone as well; had it been kept, the numbers would read 3, 1, 2.
    EXPECT_EQ(column(1), QStringList({u"1"_s, u"2"_s, u"3"_s}));
}

TEST_F(ContractList, HelpKeyAndToolBarPlace) {
    startWith(kThree);
    click("ToolButton2");
    QApplication::setActiveWindow(&list());
    // Key events need an active window, so the test stops here if the list does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list()));
    QTest::keyClick(view(), Qt::Key_F1);
    EXPECT_EQ(help.topics, QList<HelpTopic>{HelpTopic::ContractList});
    EXPECT_EQ(control<QToolButton>(list(), "ToolButton1")->x(), qRound(list().width() / 2.0 - 70));
    list().resize(1000, 500);
    // The buttons follow the middle of the window: 1000 / 2 - 70 = 430. The close button stands
    // four steps of 32 pixels further right, at 558.
    EXPECT_EQ(control<QToolButton>(list(), "ToolButton1")->x(), 430);
    EXPECT_EQ(control<QToolButton>(list(), "ButtonClose")->x(), 430 + 4 * 32);
}

} // namespace

namespace {

// The open list follows every delete and save of the main window, filled and sorted as before;
// a row number the list no longer matches picks nothing.
TEST_F(ContractList, OpenListIsRefilledAfterDeleteAndSaveAndKeepsItsSort) {
    startWith(kThree);
    click("ToolButton2");
    clickHeader(4); // by company: Gaswerk, Stadtwerke, Versicherung AG
    EXPECT_EQ(column(1), QStringList({u"3"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(view()->header()->sortIndicatorSection(), 4);

    window().data().setCurrentIndex(1); // Versicherung AG
    window().GetRecord();
    // The answer to the delete question has to be ready before the click that asks it.
    dialogs.yesNoAnswers = {true};
    click("ToolButtonDel");
    EXPECT_EQ(column(4), QStringList({u"Gaswerk"_s, u"Stadtwerke"_s}));
    // Gaswerk was number 3 and moves up to 2 once Versicherung AG is gone, while the order by
    // company stays.
    EXPECT_EQ(column(1), QStringList({u"2"_s, u"1"_s}));
    EXPECT_EQ(statusBar()->text(1), u"2"_s);

    field(ContractField::Company)->clear(); // the first record, shown after the delete
    typeInto(ContractField::Company, u"Aalwerke"_s);
    click("ButtonSave");
    // The new name sorts before Gaswerk, so the saved contract changes places without another
    // click on the heading.
    EXPECT_EQ(column(4), QStringList({u"Aalwerke"_s, u"Gaswerk"_s}));

    // The signal is emitted directly, because no row left in the list could give this number: two
    // contracts remain.
    emit list().recordPicked(3); // a number from before the delete
    EXPECT_EQ(status(1), u"1"_s);
    EXPECT_EQ(fieldText(ContractField::Company), u"Aalwerke"_s);
}

} // namespace

namespace {

// Every heading shows whole, with room for the sort arrow beside it.
TEST_F(ContractList, HeadingsShowWholeBesideTheSortArrow) {
    startWith(kThree);
    click("ToolButton2");
    QHeaderView* header = view()->header();
    // Starts at 1 because the first column has no heading text to measure.
    for (int c = 1; c < list().columns().size(); ++c) {
        if (view()->isColumnHidden(c))
            continue; // "Hinweis" belongs to the reminders' due list
        const QString caption = list().columns()[c].caption;
        SCOPED_TRACE(caption.toStdString());
        EXPECT_GE(header->sectionSize(c),
                  header->fontMetrics().horizontalAdvance(caption) +
                      header->style()->pixelMetric(QStyle::PM_HeaderMarkSize));
    }
}

} // namespace

namespace {

// "Kündigung" gives the reminders' answer to what is due: deadlines within the lead time, the
// special right after a price letter and the missing confirmation (dated by its follow-up day),
// never a contract without a valid date.
class DueContractList : public ContractList {
  protected:
    // Sets up one contract for each case. Versicherung AG is due by its own date, Netz AG through
    // a price letter and Fitness Fit through a cancellation sent but not confirmed. Gaswerk has no
    // date and Später lies too far ahead, so neither may appear. The history entries name company
    // and contract number exactly as the file does, which ties them to their lines.
    void startWithOneOfEach() {
        startWith("Versicherung AG;;v@x.de;;22.12.2026;Haftpflicht;;;;;;;30;;V-1;28.01.2027;;\r\n"
                  "Netz AG;;n@x.de;;24.04.2027;DSL;;;;;;;30;;N-7;31.05.2027;;\r\n"
                  "Fitness Fit;;f@x.de;;31.03.2027;Fitnessstudio;;;;;;;90;;F-1;30.06.2027;;\r\n"
                  "Gaswerk;;g@x.de;;;Gas;;;;;;;;;G-1;;;\r\n"
                  "Später;;s@x.de;;31.03.2027;Strom;;;;;;;;;S-9;30.04.2027;;\r\n");
        const ContractIdentity netz{u"Netz AG"_s, u"N-7"_s, 1};
        ContractLaw::Facts telecom;
        telecom.form = ContractLaw::Form::Telecom;
        telecom.formConfirmed = true;
        ASSERT_TRUE(history().setLawFacts(netz, telecom).ok);
        const ContractLaw::PriceLetter letter{
            QDate(2026, 10, 18), QDate(2026, 10, 20), QDate(2026, 12, 1), {}};
        ASSERT_TRUE(history().addEvent(netz, letter.event()));
        ASSERT_TRUE(
            history().addEvent({u"Fitness Fit"_s, u"F-1"_s, 1}, {.kind = EventKind::Sent,
                                                                 .day = QDate(2026, 11, 20),
                                                                 .endAsked = QDate(2027, 6, 30),
                                                                 .way = SendingWay::Letter}));
    }
    // The note column's cells, each as wide as shown: the whole text fits its cell.
    void expectNotesReadable() {
        // Lets pending layout work finish first, since the checks below read sizes and positions
        // from the view.
        QCoreApplication::processEvents();
        const int note = ContractTableModel::Note;
        ASSERT_FALSE(view()->isColumnHidden(note));
        QHeaderView* header = view()->header();
        // The right edge of the note column has to lie inside the viewport, so nobody needs to
        // scroll sideways to read it.
        EXPECT_LE(header->sectionViewportPosition(note) + header->sectionSize(note),
                  view()->viewport()->width());
        const int margin = view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        for (int row = 0; row < list().model().rowCount(); ++row) {
            const QModelIndex cell = list().model().index(row, note);
            const QRect shown = view()->visualRect(cell);
            // Measures the text wrapped to the cell's width less a margin on both sides, in a box
            // so tall that height sets no limit. The height then tells whether the row has grown
            // enough for all lines, and the width catches a single word too long to wrap.
            const QRect needed =
                view()->fontMetrics().boundingRect(QRect(0, 0, shown.width() - 2 * margin, 10000),
                                                   Qt::TextWordWrap, cell.data().toString());
            SCOPED_TRACE(cell.data().toString().toStdString());
            EXPECT_LE(needed.height(), shown.height());
            EXPECT_LE(needed.width(), shown.width() - 2 * margin);
        }
    }
};

TEST_F(DueContractList, ShowsWhatTheRemindersNameWithTheirNotes) {
    startWithOneOfEach();
    control<QAction>(window(), "MenuKuendigung")->trigger();
    ASSERT_TRUE(list().isVisible());
    // Netz AG and Fitness Fit show the date of their special case, not the one in the file. For
    // Fitness Fit this is 04.12.2026, 14 days after the cancellation was sent on 20.11.2026.
    EXPECT_EQ(shownRows(list().model()),
              QVector<QStringList>(
                  {{u""_s, u"1"_s, u"Haftpflicht"_s, u"22.12.2026"_s, u"Versicherung AG"_s, u""_s},
                   {u""_s, u"2"_s, u"DSL"_s, u"13.01.2027"_s, u"Netz AG"_s,
                    u"Sonderkündigung nach Preisänderung vom 18.10.2026"_s},
                   {u""_s, u"3"_s, u"Fitnessstudio"_s, u"04.12.2026"_s, u"Fitness Fit"_s,
                    u"Bestätigung fehlt – gekündigt am 20.11.2026 zum 30.06.2027"_s}}));
    EXPECT_EQ(statusBar()->text(1), u"3"_s);

    // Sorted by date, the follow-up stands by its own day.
    clickHeader(ContractTableModel::CancelDate);
    // In order of date these are 04.12.2026, 22.12.2026 and 13.01.2027. Sorted as text, 13.01.2027
    // would come second and the numbers would read 3, 2, 1.
    EXPECT_EQ(column(1), QStringList({u"3"_s, u"1"_s, u"2"_s}));
}

TEST_F(DueContractList, NotesStandWholeAtTheDefaultSizeAndWidenWithTheWindow) {
    startWithOneOfEach();
    control<QAction>(window(), "MenuKuendigung")->trigger();
    ASSERT_EQ(list().size(), QSize(730, 500));
    expectNotesReadable();
    const int before = view()->header()->sectionSize(ContractTableModel::Note);
    list().resize(1000, 500);
    QCoreApplication::processEvents();
    // The window grows from 730 to 1000 pixels, and the note column takes all 270 of them.
    EXPECT_EQ(view()->header()->sectionSize(ContractTableModel::Note), before + 270);
    expectNotesReadable();
    // The list of all contracts keeps its own five columns and their widths.
    click("ToolButton2");
    EXPECT_TRUE(view()->isColumnHidden(ContractTableModel::Note));
    EXPECT_EQ(view()->header()->sectionSize(ContractTableModel::Company), 300);
}

} // namespace
