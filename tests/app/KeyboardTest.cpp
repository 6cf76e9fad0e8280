#include "app/WindowSet.h"
#include "costs/ui/CostWindow.h"
#include "csv/ui/CsvImportWindow.h"
#include "history/ui/ContractDossierWindow.h"
#include "history/ui/CourseEventDialog.h"
#include "history/ui/EndedContractsWindow.h"
#include "history/ui/PriceLetterDialog.h"
#include "info/HelpWindow.h"
#include "letters/ui/LetterWindow.h"
#include "letters/ui/SenderWindow.h"
#include "lists/ui/ContractListWindow.h"
#include "reminders/ui/ReminderWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/Mnemonics.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class Keyboard : public MainWindowFixture {
  protected:
    static constexpr const char* kContracts =
        "Stadtwerke;;s@x.de;01.01.2026;31.12.2026;Strom;;;;;;;30;;S-1;01.12.2026;;\r\n";
    void activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    int fileDialogsShown() const {
        int count = 0;
        for (const ScriptedDialogs::Shown& shown : dialogs.shown)
            count += shown.caption.endsWith(u"auswählen"_s) ? 1 : 0;
        return count;
    }
};

// F10 opens the ≡ menu, the only way to the other windows, with its first entry marked; Ctrl+S
// saves the shown contract.
TEST_F(Keyboard, F10OpensTheMenuAndCtrlSSaves) {
    writeContractFile(kContracts);
    start();
    activate(&window());
    auto* menu = control<QMenu>(window(), "PopupMenu1");
    QTest::keyClick(field(ContractField::Company), Qt::Key_F10);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->activeAction(), menu->actions().constFirst());
    menu->close();

    typeInto(ContractField::Street, u"Weg 1"_s);
    QTest::keyClick(field(ContractField::Street), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(contractBytes().startsWith("Stadtwerke;Weg 1;s@x.de;"));
    EXPECT_FALSE(window().data().isModified());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Keyboard, EscapeClosesTheListsAndTheHelp) {
    writeContractFile(kContracts);
    start();
    click("ToolButton2");
    ContractListWindow* list = windows().contractListWindow();
    activate(list);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());

    HelpWindow help;
    activate(&help);
    QTest::keyClick(help.focusWidget() ? help.focusWidget() : &help, Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
}

// Each Alt key of the Vertragsakte and of its forms leads to one control, and every '&' marks a
// key; Enter after "Durchsuchen..." confirms the form instead of opening the file dialog again.
TEST_F(Keyboard, TheVertragsakteAndItsFormsHaveUniqueShownKeys) {
    writeContractFile(kContracts);
    start();
    control<QAction>(window(), "MenuVertragsakte")->trigger();
    ContractDossierWindow* dossier = windows().dossierWindow();
    ASSERT_TRUE(dossier->isVisible());
    EXPECT_EQ(Mnemonics::problems(*dossier), QStringList());

    const QString letter = m_folder.writeFile(u"brief.pdf"_s, "%PDF-1.4\n");
    dialogs.fileAnswers.push_back({letter});
    whenModalShown<PriceLetterDialog>([&](PriceLetterDialog* form) {
        EXPECT_EQ(Mnemonics::problems(*form), QStringList());
        auto* browse = control<QPushButton>(*form, "ButtonBrowse");
        QTest::mouseClick(browse, Qt::LeftButton);
        browse->setFocus();
        QTest::keyClick(browse, Qt::Key_Return);
        EXPECT_EQ(fileDialogsShown(), 1);
        // Enter went to "Speichern", which asks for the day the new price applies.
        EXPECT_TRUE(dialogs.texts().constLast().startsWith(u"Bitte den Tag, ab dem"_s))
            << dialogs.texts().constLast().toStdString();
        form->reject();
    });
    QTest::mouseClick(control<QPushButton>(*dossier, "ButtonPriceLetter"), Qt::LeftButton);

    // The other new windows, as they are built.
    for (QWidget* other : std::initializer_list<QWidget*>{
             windows().letterWindow(), windows().senderWindow(), windows().reminderWindow(),
             windows().costWindow(), windows().csvImportWindow(), windows().endedContractsWindow()})
        EXPECT_EQ(Mnemonics::problems(*other), QStringList()) << other->objectName().toStdString();

    for (const char* button : {"ButtonSent", "ButtonConfirmed", "ButtonRefused", "ButtonEnded"}) {
        whenModalShown<CourseEventDialog>([button](CourseEventDialog* form) {
            EXPECT_EQ(Mnemonics::problems(*form), QStringList()) << button;
            form->reject();
        });
        QTest::mouseClick(control<QPushButton>(*dossier, button), Qt::LeftButton);
    }
}

} // namespace
