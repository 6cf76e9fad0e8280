#include "documents/ui/DocumentsWindow.h"
#include "documents/ui/FileInfoWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/Typing.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ElidingLabel.h"
#include "widgets/SearchPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class DocumentsWindowTest : public MainWindowFixture {
  protected:
    DocumentsWindowTest() { writeContractFile("Stadtwerke Nord;;s@x.de;;;;;;;;;;;;12 345\r\n"); }

    QString indexFile() const { return dataDir() + u"stadtw12345.dat"_s; }
    QString document(const QString& name) const {
        QDir().mkpath(m_folder.path(u"Belege"_s));
        return m_folder.writeFile(u"Belege/"_s + name, "Inhalt");
    }
    void writeIndex(const QStringList& paths) const {
        QDir().mkpath(dataDir());
        writeWholeFile(indexFile(), (paths.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    }
    QStringList indexLines() const {
        return QString::fromUtf8(readWholeFile(indexFile())).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
    // Opens the window from the menu and acts in it; the window stays open for `act`.
    void withDocuments(std::function<void(DocumentsWindow*)> act) {
        whenModalShown<DocumentsWindow>([act](DocumentsWindow* docs) {
            act(docs);
            docs->accept();
        });
        control<QAction>(window(), "MenuDokumente")->trigger();
    }
    static QStringList column(DocumentsWindow* docs, int c) {
        QStringList values;
        for (const QStringList& row : docs->model().rows())
            values.append(row[c]);
        return values;
    }
    static void selectRow(DocumentsWindow* docs, int row) {
        control<QTreeView>(*docs, "ListDocs")->setCurrentIndex(docs->model().index(row, 1));
    }
    static void clickHeader(DocumentsWindow* docs, int section) {
        QHeaderView* header = control<QTreeView>(*docs, "ListDocs")->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
    }
};

TEST_F(DocumentsWindowTest, AddedDocumentsGoIntoTheContractsIndexFile) {
    start();
    const QString invoice = document(u"Rechnung 2026.pdf"_s);
    const QString umlaut = document(u"Vertrag Łódź.pdf"_s);
    dialogs.fileAnswers = {{invoice}, {umlaut}, {invoice}};
    withDocuments([&](DocumentsWindow* docs) {
        EXPECT_EQ(docs->windowTitle(), u"Rechnungsdokumente"_s);
        EXPECT_EQ(docs->indexFileName(), u"stadtw12345.dat"_s);
        EXPECT_EQ(docs->model().rowCount(), 0);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(control<QToolButton>(*docs, "ButtonOpen"), Qt::LeftButton);
        EXPECT_EQ(column(docs, 2), QStringList({u"Rechnung 2026.pdf"_s, u"Vertrag Łódź.pdf"_s,
                                                u"Rechnung 2026.pdf"_s}));
        EXPECT_FALSE(docs->model().rows()[0][3].isEmpty());
    });
    EXPECT_EQ(indexLines(), QStringList({invoice, umlaut, invoice}));
    EXPECT_TRUE(readWholeFile(indexFile()).startsWith("\xEF\xBB\xBF"));  // kept whole as UTF-8
    EXPECT_EQ(dialogs.texts().count(u"Dokumentdaten gespeichert"_s), 0); // changes save silently
}

// A sync tool replaces the index while the window shows it: adding and removing work on the
// file as it lies then, so the line it brought stays.
TEST_F(DocumentsWindowTest, IndexReplacedByAnotherProgramKeepsItsLineOnAddAndDelete) {
    const QString invoice = document(u"rechnung.pdf"_s);
    const QString synced = document(u"vom-laptop.pdf"_s);
    const QString added = document(u"neu.pdf"_s);
    writeIndex({invoice});
    start();
    dialogs.fileAnswers = {{added}};
    withDocuments([&](DocumentsWindow* docs) {
        const QString temporary = indexFile() + u".sync"_s;
        writeWholeFile(temporary, (invoice + u"\r\n"_s + synced + u"\r\n"_s).toUtf8());
        ASSERT_TRUE(::rename(QFile::encodeName(temporary).constData(),
                             QFile::encodeName(indexFile()).constData()) == 0);
        selectRow(docs, 0); // the invoice, shown before the file changed
        QTest::mouseClick(control<QToolButton>(*docs, "ToolButtonDel"), Qt::LeftButton);
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonOpen"), Qt::LeftButton);
        EXPECT_EQ(column(docs, 2), QStringList({u"vom-laptop.pdf"_s, u"neu.pdf"_s}));
    });
    EXPECT_EQ(indexLines(), QStringList({synced, added}));
    ASSERT_EQ(dialogs.shown.size(), 1) << "only the file dialog";
    EXPECT_EQ(dialogs.shown[0].caption, u"Dokument hinzufügen"_s);
}

TEST_F(DocumentsWindowTest, SortingTwelveByNumberIsTextOrderThenRenumbered) {
    QStringList paths;
    for (int i = 1; i <= 12; ++i)
        paths.append(document(u"beleg%1.pdf"_s.arg(i, 2, 10, QLatin1Char('0'))));
    writeIndex(paths);
    start();
    withDocuments([&](DocumentsWindow* docs) {
        clickHeader(docs, 1);
        EXPECT_EQ(column(docs, 2).mid(0, 4), QStringList({u"beleg01.pdf"_s, u"beleg10.pdf"_s,
                                                          u"beleg11.pdf"_s, u"beleg12.pdf"_s}));
        EXPECT_EQ(column(docs, 1).mid(0, 4), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));

        selectRow(docs, 1); // beleg10
        QTest::mouseClick(control<QToolButton>(*docs, "ToolButtonDel"), Qt::LeftButton);
    });
    paths.removeAt(9);
    EXPECT_EQ(indexLines(), paths); // exactly that path gone, the order as added
}

TEST_F(DocumentsWindowTest, SamePathTwiceAndDeletingOneKeepsTheOther) {
    const QString invoice = document(u"rechnung.pdf"_s);
    writeIndex({invoice, invoice});
    start();
    withDocuments([](DocumentsWindow* docs) {
        EXPECT_EQ(docs->model().rowCount(), 2);
        selectRow(docs, 0);
        QTest::mouseClick(control<QToolButton>(*docs, "ToolButtonDel"), Qt::LeftButton);
        EXPECT_EQ(docs->model().rowCount(), 1);
        selectRow(docs, 0);
        QTest::mouseClick(control<QToolButton>(*docs, "ToolButtonDel"), Qt::LeftButton);
    });
    EXPECT_EQ(readWholeFile(indexFile()), QByteArray()); // the file stays, empty
}

TEST_F(DocumentsWindowTest, MissingFileIsMarkedWithOneWarningAndRefused) {
    writeIndex({u"/nirgends/vertrag.pdf"_s, u"/nirgends/anlage.pdf"_s});
    start();
    withDocuments([this](DocumentsWindow* docs) {
        QCoreApplication::processEvents();
        EXPECT_EQ(column(docs, 2),
                  QStringList({u"[*** vertrag.pdf ***]"_s, u"[*** anlage.pdf ***]"_s}));
        EXPECT_EQ(
            dialogs.texts(),
            QStringList{u"Einige Dokumente sind nicht mehr vorhanden oder wurden verschoben!"_s});
        EXPECT_TRUE(dialogs.shown[0].parentVisible) << "the warning came before the window";
        selectRow(docs, 0);
        QTest::mouseClick(control<QToolButton>(*docs, "ToolButtonShow"), Qt::LeftButton);
        EXPECT_EQ(dialogs.texts().last(),
                  u"Diese Datei ist nicht mehr vorhanden oder wurde verschoben!"_s);
        EXPECT_EQ(dialogs.shown.last().icon, MessageIcon::Warning);
    });
}

TEST_F(DocumentsWindowTest, SearchAndF3ContinueBelowAHitAndStartOverAfterAMiss) {
    writeIndex(
        {document(u"strom-2024.pdf"_s), document(u"gas.pdf"_s), document(u"Strom-2025.pdf"_s)});
    start();
    withDocuments([this](DocumentsWindow* docs) {
        whenModalShown<SearchPrompt>([](SearchPrompt* prompt) {
            typeText(control<QLineEdit>(*prompt, "EditInput"), u"STROM"_s);
            QTest::mouseClick(control<QPushButton>(*prompt, "ButtonSave"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonFind"), Qt::LeftButton);
        EXPECT_EQ(control<QTreeView>(*docs, "ListDocs")->currentIndex().row(), 0);
        QApplication::setActiveWindow(docs);
        QTest::keyClick(control<QTreeView>(*docs, "ListDocs"), Qt::Key_F3);
        EXPECT_EQ(control<QTreeView>(*docs, "ListDocs")->currentIndex().row(), 2);
        QTest::keyClick(control<QTreeView>(*docs, "ListDocs"), Qt::Key_F3);
        EXPECT_EQ(dialogs.texts(), QStringList{u"Kein (weiterer) Treffer!"_s});
        QTest::keyClick(control<QTreeView>(*docs, "ListDocs"),
                        Qt::Key_F3); // from the top again, no prompt
        EXPECT_EQ(control<QTreeView>(*docs, "ListDocs")->currentIndex().row(), 0);
        EXPECT_EQ(dialogs.shown.size(), 1);
    });
}

// Cancel in the search prompt is no search: nothing is reported.
TEST_F(DocumentsWindowTest, CancelledSearchReportsNothing) {
    writeIndex({document(u"gas.pdf"_s)});
    start();
    withDocuments([this](DocumentsWindow* docs) {
        whenModalShown<SearchPrompt>([](SearchPrompt* prompt) { prompt->reject(); });
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonFind"), Qt::LeftButton);
        EXPECT_TRUE(dialogs.shown.isEmpty());
    });
}

// Sorting shows its arrow in the clicked header.
TEST_F(DocumentsWindowTest, ClickedHeaderShowsTheSortArrow) {
    writeIndex({document(u"b.pdf"_s), document(u"a.pdf"_s)});
    start();
    withDocuments([](DocumentsWindow* docs) {
        EXPECT_EQ(control<QTreeView>(*docs, "ListDocs")->header()->sortIndicatorSection(), -1);
        clickHeader(docs, 2);
        EXPECT_TRUE(control<QTreeView>(*docs, "ListDocs")->header()->isSortIndicatorShown());
        EXPECT_EQ(control<QTreeView>(*docs, "ListDocs")->header()->sortIndicatorSection(), 2);
        const Qt::SortOrder first =
            control<QTreeView>(*docs, "ListDocs")->header()->sortIndicatorOrder();
        clickHeader(docs, 2);
        EXPECT_NE(control<QTreeView>(*docs, "ListDocs")->header()->sortIndicatorOrder(), first);
    });
}

// A saved change of company or contract number changes the document key; the documents follow.
struct KeyMoveCase {
    const char* name;
    QByteArray otherLine; // a second contract, which may share the old key
    bool newIndexExists;
    bool oldStays, newIsOld; // afterwards: the old index is still there; the new one is it
    int messages;
};

class DocumentKeyMove : public DocumentsWindowTest,
                        public ::testing::WithParamInterface<KeyMoveCase> {};

TEST_P(DocumentKeyMove, IndexFollowsTheChangedKey) {
    const KeyMoveCase& c = GetParam();
    writeContractFile("Stadtwerke Nord;;s@x.de;;;;;;;;;;;;12 345\r\n" + c.otherLine);
    writeIndex({u"/belege/alt.pdf"_s});
    const QString newIndex = dataDir() + u"stadtw99.dat"_s;
    if (c.newIndexExists)
        writeWholeFile(newIndex, "/belege/neu.pdf\r\n");
    start();
    field(ContractField::ContractNo)->clear();
    typeInto(ContractField::ContractNo, u"99"_s);
    click("ButtonSave");
    EXPECT_EQ(QFileInfo::exists(indexFile()), c.oldStays);
    EXPECT_EQ(readWholeFile(newIndex) == "/belege/alt.pdf\r\n", c.newIsOld);
    EXPECT_EQ(dialogs.shown.size(), c.messages) << dialogs.texts().join(u'|').toStdString();
    if (c.newIndexExists) {
        EXPECT_EQ(readWholeFile(newIndex), "/belege/neu.pdf\r\n");
        EXPECT_TRUE(dialogs.texts().value(0).contains(u"stadtw12345.dat"_s));
    }
    if (c.oldStays && c.newIsOld) {
        EXPECT_EQ(fileMode(newIndex), 0600) << "a copy in the data folder is the owner's only";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentKeyMove,
    ::testing::Values(KeyMoveCase{"Moved", "", false, false, true, 0},
                      KeyMoveCase{"CopiedForASharedKey",
                                  "Stadtwerke Nordost;;n@x.de;;;;;;;;;;;;12345\r\n", false, true,
                                  true, 0},
                      KeyMoveCase{"BothExist", "", true, true, false, 1}),
    [](const ::testing::TestParamInfo<KeyMoveCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentsWindowTest, SaveButtonSaysSoAndShowOpensTheInformation) {
    const QString invoice = document(u"rechnung.pdf"_s);
    writeIndex({invoice});
    start();
    withDocuments([this, invoice](DocumentsWindow* docs) {
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonSave"), Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList{u"Dokumentdaten gespeichert"_s});
        EXPECT_EQ(dialogs.shown[0].caption, u"Kalvenor"_s);

        whenModalShown<FileInfoWindow>([this, invoice](FileInfoWindow* info) {
            EXPECT_EQ(info->windowTitle(), u"Datei-Info"_s);
            EXPECT_EQ(control<QLabel>(*info, "LabelName")->text(), u"rechnung.pdf"_s);
            EXPECT_EQ(control<QLabel>(*info, "LabelPfad")->text(), m_folder.path(u"Belege/"_s));
            EXPECT_EQ(control<QLabel>(*info, "LabelSize")->text(), u"6 Bytes"_s);
            EXPECT_EQ(control<ClickableLabel>(*info, "LabelLink")->text(), invoice);
            QTest::mouseClick(control<ClickableLabel>(*info, "LabelLink"), Qt::LeftButton);
            EXPECT_FALSE(info->isVisible());
        });
        selectRow(docs, 0);
        const QModelIndex cell = docs->model().index(0, 2);
        QTest::mouseClick(control<QTreeView>(*docs, "ListDocs")->viewport(), Qt::LeftButton, {},
                          control<QTreeView>(*docs, "ListDocs")->visualRect(cell).center());
        QTest::mouseDClick(control<QTreeView>(*docs, "ListDocs")->viewport(), Qt::LeftButton, {},
                           control<QTreeView>(*docs, "ListDocs")->visualRect(cell).center());
        EXPECT_TRUE(docs->isVisible());
    });
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(invoice)});
}

TEST_F(DocumentsWindowTest, LinkOfAFileThatWentAwayWarns) {
    start();
    FileInfoWindow* info = windows().fileInfoWindow();
    const QString gone = document(u"weg.pdf"_s);
    whenModalShown<FileInfoWindow>([gone](FileInfoWindow* shown) {
        QFile::remove(gone);
        QTest::mouseClick(control<ClickableLabel>(*shown, "LabelLink"), Qt::LeftButton);
    });
    info->showModal(gone);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Datei nicht gefunden!"_s});
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// A long folder or link is cut in the middle on the screen and whole in the tooltip; the link
// still opens the whole path.
TEST_F(DocumentsWindowTest, LongFolderAndLinkAreCutInTheMiddleAndOpenWhole) {
    start();
    const QString deep = u"Belege/"_s + QString(12, u'x') + u"/Versicherungen und Verträge"_s +
                         u"/Haftpflicht seit Zweitausendzwanzig"_s;
    QDir().mkpath(m_folder.path(deep));
    const QString file = m_folder.writeFile(deep + u"/Police.pdf"_s, "%PDF");
    FileInfoWindow* info = windows().fileInfoWindow();
    whenModalShown<FileInfoWindow>([file](FileInfoWindow* shown) {
        for (QLabel* label : {control<QLabel>(*shown, "LabelPfad"),
                              static_cast<QLabel*>(control<ClickableLabel>(*shown, "LabelLink"))}) {
            const auto* eliding = static_cast<ElidingLabel*>(label);
            EXPECT_TRUE(eliding->isElided());
            EXPECT_TRUE(eliding->shownText().contains(u'…'));
            EXPECT_TRUE(eliding->shownText().endsWith(u"Police.pdf"_s) ||
                        label != control<ClickableLabel>(*shown, "LabelLink"));
            EXPECT_LE(label->fontMetrics().horizontalAdvance(eliding->shownText()), label->width());
        }
        EXPECT_EQ(control<ClickableLabel>(*shown, "LabelLink")->text(), file);
        QTest::mouseClick(control<ClickableLabel>(*shown, "LabelLink"), Qt::LeftButton);
    });
    info->showModal(file);
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
}

// The file date column shows the time whole.
TEST_F(DocumentsWindowTest, FileDateColumnShowsTheTimeWhole) {
    writeIndex({document(u"rechnung.pdf"_s)});
    start();
    withDocuments([](DocumentsWindow* docs) {
        const QString date = docs->model().rows()[0][3];
        EXPECT_TRUE(date.contains(u':'));
        EXPECT_GE(control<QTreeView>(*docs, "ListDocs")->header()->sectionSize(3),
                  control<QTreeView>(*docs, "ListDocs")->fontMetrics().horizontalAdvance(date) + 8);
    });
}

TEST_F(DocumentsWindowTest, PrintsTheTableWithTitleIntoListedocsPdf) {
    writeIndex({document(u"rechnung.pdf"_s)});
    start();
    dialogs.yesNoAnswers = {true};
    withDocuments([](DocumentsWindow* docs) {
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonPrint"), Qt::LeftButton);
    });
    EXPECT_TRUE(QFileInfo::exists(dataDir() + u"listedocs.pdf"_s));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(dataDir() + u"listedocs.pdf"_s)});
}

TEST_F(DocumentsWindowTest, PathWithALineBreakIsRefused) {
    const QString invoice = document(u"rechnung.pdf"_s);
    writeIndex({invoice});
    start();
    dialogs.fileAnswers = {{m_folder.path(u"Belege/zwei\nZeilen.pdf"_s)}};
    withDocuments([](DocumentsWindow* docs) {
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonOpen"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.texts().last(),
              u"Der Dateiname enthält einen Zeilenumbruch und kann nicht aufgenommen werden."_s);
    EXPECT_EQ(indexLines(), QStringList{invoice});
}

TEST_F(DocumentsWindowTest, ContractWithoutNameAndNumberUsesDotDat) {
    writeContractFile("");
    start();
    field(ContractField::Company)->clear();
    dialogs.fileAnswers = {{document(u"a.pdf"_s)}};
    withDocuments([](DocumentsWindow* docs) {
        EXPECT_EQ(docs->indexFileName(), u".dat"_s);
        QTest::mouseClick(control<QToolButton>(*docs, "ButtonOpen"), Qt::LeftButton);
    });
    EXPECT_TRUE(QFileInfo::exists(dataDir() + u".dat"_s));
}

} // namespace
