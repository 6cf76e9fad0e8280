#include "app/WindowSet.h"
#include "history/HistoryStore.h"
#include "history/ui/ContractDossierWindow.h"
#include "lists/ui/ContractListWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ShownToolTip.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Hostile text typed into a field: after saving and a restart the field shows what was typed
// (line breaks, which a one-line file cannot hold, as blanks), and no other field moved.
struct FieldCase {
    const char* what;
    QString typed;
    QString shownAfterRestart;
};

class HostileFieldValues : public MainWindowFixture,
                           public ::testing::WithParamInterface<FieldCase> {};

TEST_P(HostileFieldValues, SurviveSaveAndRestart) {
    start();
    field(ContractField::Company)->setText(GetParam().typed);
    field(ContractField::Email)->setText(u"kontakt@x.de"_s);
    field(ContractField::EndDate)->setText(u"31.12.2027"_s);
    field(ContractField::ExtraInfo)->setText(u"danach"_s);
    click("ButtonSave");
    ASSERT_TRUE(dialogs.shown.isEmpty()) << GetParam().what;
    restart();
    EXPECT_EQ(fieldText(ContractField::Company), GetParam().shownAfterRestart) << GetParam().what;
    EXPECT_EQ(fieldText(ContractField::Email), u"kontakt@x.de"_s) << GetParam().what;
    EXPECT_EQ(fieldText(ContractField::ExtraInfo), u"danach"_s) << GetParam().what;
    EXPECT_EQ(status(3), u"1"_s) << GetParam().what;
}

const QString kMegabyte = u"Vertragstext "_s.repeated(80000);

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileFieldValues,
    ::testing::Values(FieldCase{"semicolons", u"Müller; Söhne; GmbH"_s, u"Müller; Söhne; GmbH"_s},
                      FieldCase{"leading quote", u"\"Zitat\" Werke"_s, u"\"Zitat\" Werke"_s},
                      FieldCase{"carriage return", u"eins\rzwei"_s, u"eins zwei"_s},
                      FieldCase{"line feed", u"eins\nzwei"_s, u"eins zwei"_s},
                      FieldCase{"NUL", QString::fromUtf16(u"a\u0000b", 3),
                                QString::fromUtf16(u"a\u0000b", 3)},
                      FieldCase{"tab", u"a\tb"_s, u"a\tb"_s},
                      FieldCase{"one megabyte", kMegabyte.trimmed(), kMegabyte.trimmed()},
                      FieldCase{"outside Windows-1252", u"Łódź Energia"_s, u"Łódź Energia"_s},
                      FieldCase{"outside the BMP", u"Strom \U0001F4A1"_s, u"Strom \U0001F4A1"_s}));

// Dates and notice periods the user may type: the cancellation date follows the rule where it
// can and stays as it was, silently, where it cannot.
struct DateCase {
    const char* endDate;
    const char* noticeDays;
    const char* cancelDateShown;
};

class HostileDates : public MainWindowFixture, public ::testing::WithParamInterface<DateCase> {};

TEST_P(HostileDates, RecalculateOrStaySilent) {
    writeContractFile("A;;a@x.de;01.01.2026;bleibt\r\n");
    start();
    field(ContractField::EndDate)->setText(QString::fromUtf8(GetParam().endDate));
    field(ContractField::NoticeDays)->setText(QString::fromUtf8(GetParam().noticeDays));
    window().deadlines().RecalcCancelDate();
    EXPECT_EQ(fieldText(ContractField::CancelDate), QString::fromUtf8(GetParam().cancelDateShown))
        << GetParam().endDate << " / " << GetParam().noticeDays;
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileDates,
                         ::testing::Values(DateCase{"31.02.2024", "30", "bleibt"},
                                           DateCase{"00.00.0000", "30", "bleibt"},
                                           DateCase{"1.1.24", "30", "25.11.2023"},
                                           DateCase{"31.12.2027", "99999", "11.03.1754"},
                                           DateCase{"31.12.2027", "-5", "29.12.2027"},
                                           DateCase{"31.12.2027", "viele", "bleibt"},
                                           DateCase{"31.12.2027", "99999999999", "bleibt"}));

// Markup in the data is text wherever a tooltip shows it: an imported picture tag of
// 30000 × 30000 pixels would otherwise be laid out (and painted) at hover.
class HostileMarkup : public MainWindowFixture {
  protected:
    const QString markup = u"<img src=\"x.png\" width=300 height=300> & Co"_s;
};

TEST_F(HostileMarkup, ReadsAsTextInTheTooltipsOfTheListAndTheVertragsakte) {
    writeContractFile(markup.toUtf8() + ";;m@x.de;;14.12.2027;Strom\r\n");
    start();
    ASSERT_TRUE(
        history()
            .addEvent({markup, QString(), 1},
                      {.day = QDate(2026, 3, 1), .note = markup, .unknownKind = u"Preiserhöhung"_s})
            .ok);

    click("ToolButton2");
    auto* list = control<QTreeView>(*windows().contractListWindow(), "MyList");
    ASSERT_NE(list, nullptr);
    QModelIndex cell;
    for (int c = 0; !cell.isValid() && c < list->model()->columnCount(); ++c) {
        if (list->model()->index(0, c).data().toString() == markup)
            cell = list->model()->index(0, c);
    }
    ASSERT_TRUE(cell.isValid());
    EXPECT_EQ(toolTipReadAt(list->viewport(), list->visualRect(cell).center()), markup);

    control<QAction>(window(), "MenuVertragsakte")->trigger();
    auto* events = control<QTreeWidget>(*windows().dossierWindow(), "ListEvents");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->topLevelItemCount(), 1);
    const QRect event = events->visualItemRect(events->topLevelItem(0));
    const int what = events->header()->sectionViewportPosition(1) + 4;
    EXPECT_TRUE(toolTipReadAt(events->viewport(), {what, event.center().y()}).endsWith(markup));
}

} // namespace

namespace {

// A field of many megabytes would keep the window busy for half a minute: it is shown shortened
// and read-only and stored back unchanged; the next record's field is editable again.
TEST_F(MainWindowFixture, FieldTooLongToEditIsShownShortAndSavedWhole) {
    const QByteArray huge(3'000'000, 'x');
    writeContractFile("A;" + huge + ";a@b.de;;;;;;;;;;;;;;;Zusatzinfo\r\nB;Weg 2;b@x.de\r\n");
    start();
    QLineEdit* street = field(ContractField::Street);
    EXPECT_TRUE(street->isReadOnly());
    EXPECT_LT(street->text().size(), 2000);
    EXPECT_TRUE(street->toolTip().contains(u"unverändert"_s));
    typeInto(ContractField::City, u"Kiel"_s);
    click("ButtonSave");
    EXPECT_TRUE(contractBytes().startsWith("A;" + huge + ";a@b.de;"));
    click("ButtonNext");
    EXPECT_FALSE(street->isReadOnly());
    EXPECT_EQ(street->text(), u"Weg 2"_s);
    EXPECT_TRUE(street->toolTip().isEmpty());
}

// Markup in the data is text wherever a tooltip shows it: an imported picture tag of
// 30000 × 30000 pixels would otherwise be laid out (and painted) at hover.
TEST_F(MainWindowFixture, MarkupInTheDataReadsAsTextInTooltips) {
    const QString markup = u"<img src=\"x.png\" width=300 height=300> & Co"_s;
    writeContractFile(markup.toUtf8().prepend("\xEF\xBB\xBF") + ";;m@x.de;;14.12.2026;Strom\r\n");
    start();
    ASSERT_TRUE(
        history()
            .addEvent({markup, QString(), 1},
                      {.day = QDate(2026, 3, 1), .note = markup, .unknownKind = u"Preiserhöhung"_s})
            .ok);

    control<QAction>(window(), "MenuKuendigung")->trigger();
    auto* list = control<QTreeView>(*windows().contractListWindow(), "MyList");
    ASSERT_NE(list, nullptr);
    const QModelIndex company = list->model()->index(0, 4);
    ASSERT_EQ(company.data().toString(), markup);
    EXPECT_EQ(toolTipReadAt(list->viewport(), list->visualRect(company).center()), markup);

    control<QAction>(window(), "MenuVertragsakte")->trigger();
    auto* events = control<QTreeWidget>(*windows().dossierWindow(), "ListEvents");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->topLevelItemCount(), 1);
    const QRect event = events->visualItemRect(events->topLevelItem(0));
    const int what = events->header()->sectionViewportPosition(1) + 4;
    EXPECT_TRUE(toolTipReadAt(events->viewport(), {what, event.center().y()}).endsWith(markup));
}

} // namespace
