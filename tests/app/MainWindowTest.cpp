#include "app/MainWindowControls.h"
#include "history/HistoryStore.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ElidingLabel.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public MainWindowFixture {
  protected:
    QColor cancelDateColour() const {
        return field(ContractField::CancelDate)->palette().color(QPalette::Text);
    }
    void showRecord(int index) {
        window().data().setCurrentIndex(index);
        window().GetRecord();
    }
};

TEST_F(MainWindowTest, TypedContractIsSavedAsOneLineInFieldOrderAndShownAfterRestart) {
    start();
    typeInto(ContractField::ContractType, u"Strom"_s);
    typeInto(ContractField::EndDate, u"31.12.2027"_s);
    typeInto(ContractField::ContractNo, u"12 345"_s);
    typeInto(ContractField::Company, u" Stadtwerke Nord "_s);
    typeInto(ContractField::Email, u"kontakt@sw-nord.de"_s);
    typeInto(ContractField::City, u"Kiel"_s);
    EXPECT_TRUE(window().data().isModified());
    click("ButtonSave");

    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(
        contractBytes(),
        QByteArray("Stadtwerke Nord;;kontakt@sw-nord.de;15.12.2026;24.12.2026;Strom;;;;Kiel;;;"
                   "365;;12 345;31.12.2027;;Zusatzinfo\r\n"));
    EXPECT_EQ(status(1), u"1"_s);
    EXPECT_EQ(status(3), u"1"_s);
    EXPECT_FALSE(window().data().isNewRecord());
    EXPECT_FALSE(window().data().isModified());

    restart();
    EXPECT_EQ(fieldText(ContractField::Company), u"Stadtwerke Nord"_s);
    EXPECT_EQ(fieldText(ContractField::ContractNo), u"12 345"_s);
    EXPECT_EQ(fieldText(ContractField::EndDate), u"31.12.2027"_s);
    EXPECT_EQ(status(1), u"1"_s);
}

TEST_F(MainWindowTest, SavingWithoutCompanyOrEmailChangesNothing) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    field(ContractField::Email)->clear();
    typeInto(ContractField::Street, u"x"_s);
    click("ButtonSave");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, u"Datensatz unvollständig!\nEs fehlt: E-Mail"_s);
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(contractBytes(), QByteArray("A;;a@b.de\r\n"));
    EXPECT_TRUE(window().data().isModified());
}

TEST_F(MainWindowTest, ShowsTheFieldsALineHas) {
    QByteArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "f" + QByteArray::number(i) + (i < 19 ? ";" : "");
    writeContractFile("Five;  Street  ;mail;01.01.2026;01.12.2026\r\n" + twenty + "\r\n");
    start();
    EXPECT_EQ(fieldText(ContractField::Street), u"Street"_s);
    EXPECT_EQ(fieldText(ContractField::ContractType), QString());
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Zusatzinfo"_s);

    showRecord(1);
    EXPECT_EQ(fieldText(ContractField::ExtraInfo), u"f16"_s);
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"f17"_s);
    click("ButtonSave");
    EXPECT_TRUE(contractBytes().endsWith("f15;f16;f17\r\n"));

    showRecord(0);
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Zusatzinfo"_s);
    EXPECT_EQ(status(1), u"1"_s);
}

struct ColourCase {
    const char* cancelDate;
    bool darkRed;
};

class CancelDateColour : public MainWindowTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(CancelDateColour, IsDarkRedOnlyForAPassedDate) {
    writeContractFile("A;;a@b.de;01.01.2026;" + QByteArray(GetParam().cancelDate) + "\r\n");
    start();
    EXPECT_EQ(cancelDateColour() == QColor(128, 0, 0), GetParam().darkRed) << GetParam().cancelDate;
    if (!GetParam().darkRed) {
        EXPECT_EQ(cancelDateColour(), QColor(Qt::black));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CancelDateColour,
                         ::testing::Values(ColourCase{"14.12.2026", true},
                                           ColourCase{"1.1.20", true},
                                           ColourCase{"15.12.2026", false},
                                           ColourCase{"16.12.2026", false}, ColourCase{"", false},
                                           ColourCase{"bald", false},
                                           ColourCase{"31.02.2026", false}));

TEST_F(MainWindowTest, SavingRecordThreeOfTenReplacesItInPlace) {
    QByteArray lines;
    for (int i = 1; i <= 10; ++i)
        lines += "R" + QByteArray::number(i) + ";;r@x.de\r\n";
    writeContractFile(lines);
    start();
    showRecord(2);
    typeInto(ContractField::Street, u"Neu"_s);
    click("ButtonSave");
    EXPECT_EQ(status(1), u"3"_s);
    EXPECT_EQ(status(3), u"10"_s);
    const QList<QByteArray> stored = contractBytes().split('\n');
    EXPECT_EQ(stored.size(), 11);
    EXPECT_TRUE(stored[2].startsWith("R3;Neu;r@x.de;"));
    EXPECT_EQ(stored[3], "R4;;r@x.de\r");
}

TEST_F(MainWindowTest, SemicolonsAndQuotesTypedIntoFieldsSurviveSaveAndLoad) {
    start();
    typeInto(ContractField::Company, u"\"Müller; Söhne\" GmbH"_s);
    typeInto(ContractField::Email, u"a;b@c.de"_s);
    typeInto(ContractField::Street, u"\"Am Markt\""_s);
    click("ButtonSave");
    restart();
    EXPECT_EQ(fieldText(ContractField::Company), u"\"Müller; Söhne\" GmbH"_s);
    EXPECT_EQ(fieldText(ContractField::Email), u"a;b@c.de"_s);
    EXPECT_EQ(fieldText(ContractField::Street), u"\"Am Markt\""_s);
    EXPECT_EQ(fieldText(ContractField::NoticeDays), u"365"_s);
}

TEST_F(MainWindowTest, FailedSaveShowsTheErrorAndTheNextSaveStoresTheRecordOnce) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    window().data().setNewRecord(true);
    window().data().setCurrentIndex(1);
    window().ClearFields();
    typeInto(ContractField::Company, u"B"_s);
    typeInto(ContractField::Email, u"b@x.de"_s);
    QFile::remove(contractFile());
    QDir().mkpath(contractFile());

    click("ButtonSave");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(window().data().isNewRecord());
    EXPECT_TRUE(window().data().isModified());
    EXPECT_EQ(window().data().count(), 1);
    EXPECT_EQ(status(3), u"1"_s);

    QDir().rmdir(contractFile());
    click("ButtonSave");
    EXPECT_EQ(contractBytes().count('\n'), 2);
    EXPECT_TRUE(contractBytes().startsWith("A;;a@b.de\r\nB;"));
    EXPECT_EQ(status(1), u"2"_s);
    EXPECT_EQ(status(3), u"2"_s);
}

// A contract file the start could not read (a FIFO: refused by the reader, replaced by a rename)
// is not replaced by the one contract typed afterwards; once readable, the save adds to it.
TEST_F(MainWindowTest, AContractFileThatCouldNotBeReadIsNotReplacedByTheNextSave) {
    QDir().mkpath(dataDir());
    ASSERT_EQ(::mkfifo(QFile::encodeName(contractFile()).constData(), 0600), 0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 1); // the start says it could not read the file
    EXPECT_FALSE(status(MainStatus::Message).isEmpty());
    EXPECT_TRUE(status(MainStatus::Message).contains(u"nicht lesbar"_s))
        << status(MainStatus::Message).toStdString();

    typeInto(ContractField::Company, u"Neu"_s);
    typeInto(ContractField::Email, u"n@x.de"_s);
    click("ButtonSave");
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].text.contains(u"schreibt Kalvenor sie nicht"_s))
        << dialogs.shown[1].text.toStdString();
    EXPECT_FALSE(QFileInfo(contractFile()).isFile()) << "the unread file was replaced";

    QFile::remove(contractFile());
    writeContractFile("Alt;;a@x.de;;;;;;;;;;;;A-1;;;\r\n");
    click("ButtonSave");
    // Saved at last, without a contract end: without the preset cancellation date.
    EXPECT_EQ(dialogs.texts().mid(2),
              QStringList{u"Ohne Vertragsende berechnet Kalvenor keinen Kündigungstermin."_s});
    EXPECT_TRUE(contractBytes().startsWith("Alt;;a@x.de;;;;;;;;;;;;A-1;;;\r\nNeu;"))
        << contractBytes().toStdString();
    EXPECT_EQ(status(3), u"2"_s);
    // The file read at last is a change made outside the program: said for a few seconds.
    EXPECT_EQ(status(MainStatus::Message),
              u"Vertragsdatei wurde außerhalb von Kalvenor geändert und neu gelesen"_s);
}

// A key marks the record changed exactly when it changed the text of a field.
struct KeyCase {
    const char* name;
    ContractField field; // of the record "A;;a@b.de": Company holds "A", ExtraInfo is empty
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool selectAllFirst;
    bool modifies;
};

class EditingKeys : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditingKeys, OnlyKeysThatChangeTheTextSetModified) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    QGuiApplication::clipboard()->setText(u"eingefügt"_s);
    QLineEdit* edit = field(GetParam().field);
    edit->setFocus();
    if (GetParam().selectAllFirst)
        edit->selectAll();
    QTest::keyClick(edit, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(window().data().isModified(), GetParam().modifies);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EditingKeys,
    ::testing::Values(
        KeyCase{"Letter", ContractField::ExtraInfo, Qt::Key_A, Qt::NoModifier, false, true},
        KeyCase{"Digit", ContractField::ExtraInfo, Qt::Key_5, Qt::NoModifier, false, true},
        KeyCase{"Space", ContractField::ExtraInfo, Qt::Key_Space, Qt::NoModifier, false, true},
        KeyCase{"Backspace", ContractField::Company, Qt::Key_Backspace, Qt::NoModifier, false,
                true},
        KeyCase{"BackspaceInEmpty", ContractField::ExtraInfo, Qt::Key_Backspace, Qt::NoModifier,
                false, false},
        KeyCase{"DeleteSelection", ContractField::Company, Qt::Key_Delete, Qt::NoModifier, true,
                true},
        KeyCase{"DeleteAtEnd", ContractField::Company, Qt::Key_Delete, Qt::NoModifier, false,
                false},
        KeyCase{"Cut", ContractField::Company, Qt::Key_X, Qt::ControlModifier, true, true},
        KeyCase{"Paste", ContractField::ExtraInfo, Qt::Key_V, Qt::ControlModifier, false, true},
        KeyCase{"Copy", ContractField::Company, Qt::Key_C, Qt::ControlModifier, true, false},
        KeyCase{"SelectAll", ContractField::Company, Qt::Key_A, Qt::ControlModifier, false, false},
        KeyCase{"Enter", ContractField::ExtraInfo, Qt::Key_Return, Qt::NoModifier, false, false},
        KeyCase{"Left", ContractField::Company, Qt::Key_Left, Qt::NoModifier, false, false},
        KeyCase{"ShiftEnd", ContractField::Company, Qt::Key_End, Qt::ShiftModifier, false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Shift+End and Delete, then a move: the cleared field is not lost without a question.
TEST_F(MainWindowTest, ClearingAFieldAndMovingOnAsksToSave) {
    writeContractFile("A;Weg 1;a@b.de\r\nB;;b@x.de\r\n");
    start();
    QLineEdit* street = field(ContractField::Street);
    street->setFocus();
    QTest::keyClick(street, Qt::Key_Home);
    QTest::keyClick(street, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(street, Qt::Key_Delete);
    dialogs.yesNoAnswers = {true};
    click("ButtonNext");
    EXPECT_EQ(dialogs.texts(), QStringList{u"Änderungen speichern?"_s});
    EXPECT_TRUE(contractBytes().startsWith("A;;a@b.de;"));
}

TEST_F(MainWindowTest, ProgramTextInFieldsIsNoEdit) {
    writeContractFile("A;;a@b.de\r\nB;;b@x.de\r\n");
    start();
    showRecord(1);
    window().ClearFields();
    EXPECT_FALSE(window().data().isModified());
}

TEST_F(MainWindowTest, ClosingAChangedRecordAsksAndSavesOnYes) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    typeInto(ContractField::Street, u"Weg 1"_s);
    dialogs.yesNoAnswers = {true};
    window().close();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, u"Änderungen speichern?"_s);
    EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);
    EXPECT_EQ(contractBytes(), QByteArray("A;Weg 1;a@b.de;;;;;;;;;;;;;;;Zusatzinfo\r\n"));
}

TEST_F(MainWindowTest, ClosingAnUnchangedRecordAsksNothing) {
    writeContractFile("A;;a@b.de\r\n");
    start();
    window().close();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(MainWindowTest, QuitFromTheMenuAsksOnceForANewRecordAndNoClosesWithoutSaving) {
    start();
    ASSERT_TRUE(window().data().isNewRecord());
    dialogs.yesNoAnswers = {false};
    control<QAction>(window(), "MenuBeenden")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{u"Änderungen speichern?"_s});
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(QFile::exists(contractFile()));
}

TEST_F(MainWindowTest, HelpKeyAndMenuEntryAskForTopicZero) {
    start();
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(field(ContractField::Company), Qt::Key_F1);
    control<QAction>(window(), "MenuHilfe")->trigger();
    EXPECT_EQ(help.topics, QList<HelpTopic>({HelpTopic::MainWindow, HelpTopic::MainWindow}));
    EXPECT_FALSE(window().data().isModified());
}

TEST_F(MainWindowTest, HasTheFixedGeometryAndTheToolBarOrder) {
    start();
    // 480 × 589, and below the status panels the message row.
    auto* statusBar = control<StatusPanels>(window(), "StatusBar1");
    EXPECT_EQ(window().size(), QSize(480, 589 + statusBar->ownRowHeight()));
    EXPECT_GT(statusBar->ownRowHeight(), 2 * statusBar->fontMetrics().height());
    EXPECT_EQ(statusBar->geometry().bottom(), window().height() - 1);
    EXPECT_EQ(window().windowTitle(), u"Kalvenor"_s);
    EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::vector<std::pair<const char*, const char*>> tools = {
        {"ButtonFirst", "Erster Datensatz"},
        {"ButtonBack", "Vorheriger Datensatz"},
        {"ButtonNext", "Nächster Datensatz"},
        {"ButtonLast", "Letzter Datensatz"},
        {"ToolButton2", "Vertragslisste"},
        {"ButtonSave", "Speichern"},
        {"ButtonClear", "Neuer Datensatz"},
        {"ToolButtonDel", "Datensatz löschen"},
        {"ToolButton1", "Menü"}};
    for (size_t i = 0; i < tools.size(); ++i) {
        auto* button = window().findChild<QToolButton*>(QString::fromLatin1(tools[i].first));
        ASSERT_NE(button, nullptr) << tools[i].first;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tools[i].second));
        EXPECT_EQ(button->geometry().left(), 150 + int(i) * 32);
        EXPECT_EQ(button->width(), 32);
    }

    struct Place {
        ContractField field;
        const char* name;
        QRect where;
    };
    for (const Place& p : {Place{ContractField::ContractType, "EditProg", {138, 68, 300, 22}},
                           Place{ContractField::EndDate, "EditVEnde", {293, 109, 145, 22}},
                           Place{ContractField::NoticeDays, "EditTage", {293, 149, 145, 22}},
                           Place{ContractField::ExtraInfo, "EditZStand", {289, 229, 149, 22}},
                           Place{ContractField::Country, "EditLand", {138, 429, 30, 22}},
                           Place{ContractField::City, "EditCity", {228, 429, 210, 22}},
                           Place{ContractField::Fax, "EditFax", {138, 509, 300, 22}}}) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(field(p.field)->objectName(), QString::fromLatin1(p.name));
        EXPECT_EQ(field(p.field)->geometry(), p.where) << p.name;
    }
    EXPECT_EQ(window().findChild<QLabel*>(u"EditNameCaption"_s)->text(), u"Unternehmen*"_s);
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelFrist")->text(),
              u"Kündigungsfrist (Tage)*"_s);
    EXPECT_FALSE(control<QToolButton>(window(), "ButtonFrist")->isVisible());
}

TEST_F(MainWindowTest, MenuHoldsTheEntriesInOrderWithTheirSeparators) {
    start();
    QStringList entries;
    for (QAction* action : control<QMenu>(window(), "PopupMenu1")->actions()) {
        entries.append(action->isSeparator() ? u"-"_s : action->text());
    }
    EXPECT_EQ(entries, QStringList({u"Vertragsliste"_s, u"-"_s, u"Dokumente"_s, u"-"_s,
                                    u"Suchen\tStrg+F"_s, u"Weitersuchen\tF3"_s, u"-"_s,
                                    u"Energiekosten..."_s, u"Extras"_s, u"-"_s, u"Einstellungen"_s,
                                    u"-"_s, u"Hilfe"_s, u"Info..."_s, u"-"_s, u"Beenden"_s}));
    const QMenu* lists = control<QMenu>(window(), "PopupMenu1")->actions()[0]->menu();
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->actions()[0]->text(), u"Alle"_s);
    EXPECT_EQ(lists->actions()[1]->text(), u"Kündigung"_s);
    const QMenu* extras = control<QMenu>(window(), "PopupMenu1")->actions()[8]->menu();
    ASSERT_NE(extras, nullptr);
    QStringList extraEntries;
    for (const QAction* action : extras->actions())
        extraEntries.append(action->text());
    EXPECT_EQ(extraEntries, QStringList({u"Erinnerungen..."_s, u"Kalender exportieren..."_s,
                                         u"Kündigung schreiben..."_s, u"Vertragsakte..."_s,
                                         u"Kostenübersicht..."_s, u"Beendete Verträge..."_s,
                                         u"Als CSV exportieren..."_s, u"CSV importieren..."_s,
                                         u"Kontoauszug einlesen..."_s}));
}

} // namespace

namespace {

// A new record starts with the default caption of the extra field, not the previous record's.
TEST_F(MainWindowTest, NewRecordStartsWithTheDefaultExtraCaption) {
    writeContractFile("A;;a@b.de;;;;;;;;;;;;;;;Zaehlerstand\r\n");
    start();
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Zaehlerstand"_s);
    click("ButtonClear");
    EXPECT_EQ(control<ClickableLabel>(window(), "LabelZusatz")->text(), u"Zusatzinfo"_s);
    typeInto(ContractField::Company, u"B"_s);
    typeInto(ContractField::Email, u"b@x.de"_s);
    click("ButtonSave");
    EXPECT_TRUE(contractBytes().endsWith(";Zusatzinfo\r\n"));
}

// A caption too long for its place is cut on the screen, shown whole in the tooltip and saved
// whole.
TEST_F(MainWindowTest, LongExtraCaptionIsCutOnScreenOnlyAndSavedWhole) {
    const QString caption = u"Zaehlerstand Strom bei Vertragsbeginn laut Rechnung"_s;
    writeContractFile((u"A;;a@b.de;;;;;;;;;;;;;;;"_s + caption + u"\r\n"_s).toUtf8());
    start();
    const auto* label =
        static_cast<ElidingLabel*>(control<ClickableLabel>(window(), "LabelZusatz"));
    EXPECT_TRUE(label->isElided());
    EXPECT_TRUE(label->shownText().endsWith(u'…'));
    EXPECT_EQ(label->text(), caption);
    typeInto(ContractField::City, u"Kiel"_s);
    click("ButtonSave");
    EXPECT_TRUE(QString::fromUtf8(contractBytes()).endsWith(caption + u"\r\n"_s));
}

// The message panel gets a row of its own: a contract's state, the law's message and an input
// problem stand whole beside the specified panels, and a new record starts with it cleared.
TEST_F(MainWindowTest, TheMessagesStandWholeAndANewRecordClearsThem) {
    writeContractFile("Lichtwerk;;l@x.de;01.04.2025;31.03.2027;Strom;;;;;;;30;;L-1;01.03.2027\r\n"
                      "Kraftwerk Gym;;g@x.de;10.04.2026;03.03.2027;Fitnessstudio;;;;;;;30;;G-1;"
                      "09.04.2027;;\r\n");
    {
        HistoryStore store(dataDir() + HistoryStore::fileName());
        ASSERT_TRUE(store.addEvent({u"Lichtwerk"_s, u"L-1"_s, 1}, {.kind = EventKind::Sent,
                                                                   .day = QDate(2026, 11, 20),
                                                                   .endAsked = QDate(2027, 3, 31),
                                                                   .way = SendingWay::Letter}));
    }
    start();
    auto* statusBar = control<StatusPanels>(window(), "StatusBar1");
    const auto expectWhole = [statusBar](const QString& message) {
        EXPECT_EQ(statusBar->text(MainStatus::Message), message);
        EXPECT_EQ(statusBar->shownText(MainStatus::Message), message);
        // The specified panels keep their texts whole.
        EXPECT_EQ(statusBar->shownText(0), u"Datensatz:"_s);
        EXPECT_EQ(statusBar->shownText(2), u"von"_s);
        EXPECT_EQ(statusBar->shownText(4), u"F2 = Rechner"_s);
    };
    expectWhole(u"Gekündigt zum 31.03.2027 – Bestätigung fehlt"_s);

    // The longest messages: an input problem, and the law's with a suggested form.
    typeInto(ContractField::NoticeDays, u"drei Monate"_s);
    field(ContractField::NoticeDays)->editingFinished();
    expectWhole(u"Kündigungsfrist ist keine Zahl von Tagen – Kündigungstermin nicht neu "
                "berechnet"_s);
    dialogs.yesNoAnswers = {false}; // "Änderungen speichern?"
    click("ButtonNext");
    const ContractIdentity gym{u"Kraftwerk Gym"_s, u"G-1"_s, 1};
    ASSERT_TRUE(history().setAttribute(gym, ContractLaw::concludedAttribute(), u"2023-04-10"_s));
    ASSERT_TRUE(history().setAttribute(gym, u"Mindestlaufzeit (Monate)"_s, u"24"_s));
    click("ButtonLast");
    EXPECT_TRUE(statusBar->text(MainStatus::Message).endsWith(u"(Vertragsform vorgeschlagen)"_s))
        << statusBar->text(MainStatus::Message).toStdString();
    expectWhole(statusBar->text(MainStatus::Message));

    click("ButtonClear");
    EXPECT_EQ(statusBar->text(MainStatus::Message), QString());
    EXPECT_EQ(status(MainStatus::Position), u"2"_s);
}

} // namespace

// A save cut off between the contract file and its history (the program killed): the next
// start records the changed "Kosten/Jahr" for the contract the save wrote.
TEST_F(MainWindowTest, TheNextStartCompletesTheHistoryOfASaveCutOff) {
    writeContractFile("Gas AG;Weg 1;g@x.de;01.01.2025;01.12.2027;Strom;;;12345;Ort;;;30;200;G-1;"
                      "31.12.2027;;\r\n");
    start();
    window().useCases().setAfterContractFileWritten([] { return false; });
    field(ContractField::YearlyCost)->selectAll();
    typeInto(ContractField::YearlyCost, u"240"_s);
    click("ButtonSave");
    ASSERT_TRUE(contractBytes().contains(";240;G-1;"));
    EXPECT_TRUE(history().events(window().data().identityAt(0)).isEmpty());

    restart();
    const QList<ContractEvent> events = history().events(window().data().identityAt(0));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().kind, EventKind::CostChanged);
    EXPECT_EQ(events.first().previousCost, u"200"_s);
    EXPECT_EQ(events.first().newCost, u"240"_s);
}
