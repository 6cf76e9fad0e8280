#include "lists/ui/ContractListWindow.h"
#include "support/MainWindowFixture.h"
#include "support/OtherWriter.h"
#include "widgets/StatusPanels.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Another program (a sync tool, an editor) changes the contract file while the window shows a
// contract: the window reads it again within a second and loses nothing the user typed.
class ExternalChangeTest : public MainWindowFixture {
  protected:
    static QByteArray contract(const char* company, const char* cost) {
        return QByteArray(company) + ";;x@y.de;;;;;;;;;;;" + cost + ";" + company + "-1;;;";
    }
    static QByteArray fileOf(const QList<QByteArray>& lines) {
        QByteArray bytes;
        for (const QByteArray& line : lines)
            bytes += line + "\r\n";
        return bytes;
    }
    // A, B, C with B shown.
    void startShowingB() {
        writeContractFile(fileOf({a, b, c}));
        start();
        click("ButtonNext");
        ASSERT_EQ(fieldText(ContractField::Company), u"B"_s);
    }
    void otherWrites(OtherWrite write, const QList<QByteArray>& lines = {}) {
        ASSERT_TRUE(writeAsOtherProgram(write, contractFile(), fileOf(lines)));
    }
    QList<QByteArray> linesOnDisk() const {
        QList<QByteArray> lines = contractBytes().split('\n');
        lines.removeAll(QByteArray());
        for (QByteArray& line : lines)
            line.chop(1); // the CR
        return lines;
    }
    bool messageSays(const QString& part) const {
        return status(MainStatus::Message).contains(part);
    }

    const QByteArray a = contract("A", "10");
    const QByteArray b = contract("B", "20");
    const QByteArray bOther = contract("B", "25");
    const QByteArray c = contract("C", "30");
    const QByteArray x = contract("X", "90");
};

TEST_F(ExternalChangeTest, WithoutEditsTheWindowFollowsTheFile) {
    const struct {
        OtherWrite write;
        QList<QByteArray> other;
        QString company; // shown afterwards
        QString cost;
        QString position;
        QString count;
        QString message;
    } cases[] = {
        {OtherWrite::Rename, {x, a, bOther, c}, u"B"_s, u"25"_s, u"3"_s, u"4"_s, u"neu gelesen"_s},
        {OtherWrite::InPlace, {b, a}, u"B"_s, u"20"_s, u"1"_s, u"2"_s, u"neu gelesen"_s},
        {OtherWrite::Truncate, {}, QString(), QString(), u"0"_s, u"0"_s, u"neu gelesen"_s},
        {OtherWrite::Delete, {}, u"B"_s, u"20"_s, u"2"_s, u"3"_s, u"gelöscht"_s},
    };
    for (const auto& c : cases) {
        const char* what = otherWriteName(c.write);
        startShowingB();
        otherWrites(c.write, c.other);
        EXPECT_TRUE(QTest::qWaitFor([&] { return messageSays(c.message); }, 2000))
            << what << ": " << status(MainStatus::Message).toStdString();
        EXPECT_EQ(fieldText(ContractField::Company), c.company) << what;
        EXPECT_EQ(fieldText(ContractField::YearlyCost), c.cost) << what;
        EXPECT_EQ(status(MainStatus::Position), c.position) << what;
        EXPECT_EQ(status(MainStatus::Count), c.count) << what;
        EXPECT_FALSE(window().data().isModified()) << what;
        dialogs.shown.clear();
    }
    // The deleted file comes back whole with the next save.
    typeInto(ContractField::ExtraInfo, u"Notiz"_s);
    click("ButtonSave");
    EXPECT_EQ(linesOnDisk().size(), 3);
    EXPECT_FALSE(messageSays(u"gelöscht"_s));
}

TEST_F(ExternalChangeTest, TypedEditsStayAndTheSaveMergesThem) {
    const struct {
        const char* what;
        QList<QByteArray> other;
        std::deque<bool> answers;
        int linesAfter;
        QByteArray lastCompany; // of the last line on disk
        QString shownNote;      // after the save
    } cases[] = {
        // B only moved: the user's version replaces it where it stands now, without a question.
        {"moved", {x, a, b, c}, {}, 4, "C", u"Notiz"_s},
        // B changed elsewhere: kept as a further contract at the user's word ...
        {"changed, keep both", {a, bOther, c}, {true}, 4, "B", u"Notiz"_s},
        // ... or the other program's version stays and is shown.
        {"changed, discard mine", {a, bOther, c}, {false}, 3, "C", QString()},
    };
    for (const auto& c : cases) {
        startShowingB();
        typeInto(ContractField::ExtraInfo, u"Notiz"_s);
        otherWrites(OtherWrite::Rename, c.other);
        ASSERT_TRUE(QTest::qWaitFor([&] { return messageSays(u"neu gelesen"_s); }, 2000)) << c.what;
        EXPECT_EQ(fieldText(ContractField::ExtraInfo), u"Notiz"_s) << c.what;
        EXPECT_EQ(status(MainStatus::Count), QString::number(c.other.size())) << c.what;

        dialogs.safeAnswers.clear();
        dialogs.yesNoAnswers = c.answers;
        click("ButtonSave");
        const QList<QByteArray> lines = linesOnDisk();
        EXPECT_EQ(lines.size(), c.linesAfter) << c.what;
        EXPECT_TRUE(lines.last().startsWith(c.lastCompany + ";")) << c.what;
        EXPECT_TRUE(lines.contains(c.other.contains(bOther) ? bOther : x)) << c.what;
        EXPECT_EQ(fieldText(ContractField::ExtraInfo), c.shownNote) << c.what;
        // The question, when asked, has "keep both" as its safe answer.
        EXPECT_EQ(dialogs.safeAnswers, std::vector<bool>(c.answers.size(), true)) << c.what;
        EXPECT_FALSE(window().data().isModified()) << c.what;
        dialogs.shown.clear();
    }
}

TEST_F(ExternalChangeTest, ADeleteOfALineChangedElsewhereIsAskedWithNoAsDefault) {
    startShowingB();
    typeInto(ContractField::ExtraInfo, u"Notiz"_s);
    otherWrites(OtherWrite::InPlace, {a, bOther, c});
    ASSERT_TRUE(QTest::qWaitFor([&] { return messageSays(u"neu gelesen"_s); }, 2000));
    dialogs.yesNoAnswers = {true, false}; // "Datensatz löschen?" yes, "Trotzdem löschen?" no
    click("ToolButtonDel");
    EXPECT_EQ(dialogs.safeAnswers, std::vector<bool>{false});
    EXPECT_TRUE(dialogs.shown.last().text.contains(u"Trotzdem löschen?"_s));
    EXPECT_EQ(linesOnDisk(), (QList<QByteArray>{a, bOther, c}));
}

TEST_F(ExternalChangeTest, AnOpenListFollowsTheFile) {
    startShowingB();
    window().FillContractList(false);
    ContractListWindow* list = windows().contractListWindowIfBuilt();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model().rowCount(), 3);
    otherWrites(OtherWrite::Rename, {a, b, c, x});
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model().rowCount() == 4; }, 2000));
}

} // namespace
