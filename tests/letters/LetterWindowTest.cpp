#include "letters/ui/LetterWindow.h"
#include "history/HistoryStore.h"
#include "history/ui/CourseEventDialog.h"
#include "lifecycle/CancellationCourse.h"

#include "app/MainWindowControls.h"
#include "documents/ui/DocumentsWindow.h"
#include "letters/ui/SenderWindow.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/PdfText.h"
#include "support/Typing.h"
#include "widgets/ElidingLabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kContract =
    "Stadtwerke Nord;Hafenweg 2;kuendigung@sw-nord.de;01.01.2026;24.02.2027;Stromversorger;DE;;"
    "24103;Kiel;;;30;480,00;SW-1;31.03.2027;;Zusatzinfo\r\n";

class Letters : public MainWindowFixture {
  protected:
    void writeSender() const {
        QDir().mkpath(dataDir());
        writeWholeFile(dataDir() + u"extras.ini"_s, "[Sender]\nName=J\xc3\xb6rg M\xc3\xbc"
                                                    "ller\nStreet=Lindenweg 7\n"
                                                    "Town=24103 Kiel\n");
    }
    void startWith(const QByteArray& contracts) {
        writeContractFile(contracts);
        writeSender();
        start();
    }
    // Opens the letter from the menu and acts in it; the window is closed afterwards.
    void inLetter(const std::function<void(LetterWindow*)>& act) {
        whenModalShown<LetterWindow>([act](LetterWindow* letter) {
            act(letter);
            letter->reject();
        });
        control<QAction>(window(), "MenuKuendigungSchreiben")->trigger();
    }
    QString pdfOfToday(const QString& suffix = {}) const {
        return dataDir() + u"stadtwsw-1-kuendigung-20261215"_s + suffix + u".pdf"_s;
    }
    QStringList filesInDataDir() const {
        return QDir(dataDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

void press(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// The question after printing or mailing whether the letter went out: answered "Abbrechen".
void notSentYet() {
    whenModalShown<CourseEventDialog>(
        [](CourseEventDialog* form) { press(form->findChild<QPushButton*>(u"ButtonCancel"_s)); });
}

// The letter names the earliest end the Vertragsakte's facts give, and offers the special
// right of a recorded price letter only while it runs.
TEST_F(Letters, TheLawsEarliestEndAndThePriceChangeKindComeFromTheVertragsakte) {
    startWith("Netz AG;Ring 1;k@netz.de;01.01.2026;24.04.2027;DSL;DE;;10115;Berlin;;;30;;N-7;"
              "31.05.2027;;\r\n");
    inLetter([](LetterWindow* letter) {
        EXPECT_FALSE(letter->findChild<QRadioButton*>(u"RadioPriceChange"_s)->isEnabled());
        EXPECT_TRUE(control<QPlainTextEdit>(*letter, "EditBody")
                        ->toPlainText()
                        .contains(u"zum 31. Mai 2027"_s));
    });
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Telecom;
    facts.formConfirmed = true;
    facts.termEndTyped = QDate(2025, 12, 31);
    const ContractIdentity netz{u"Netz AG"_s, u"N-7"_s, 1};
    ASSERT_TRUE(history().setLawFacts(netz, facts).ok);
    const ContractLaw::PriceLetter price{
        QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 2, 1), {}};
    ASSERT_TRUE(history().addEvent(netz, price.event()).ok);
    inLetter([](LetterWindow* letter) {
        // Past its initial term: received a week from today, it ends a month later.
        EXPECT_TRUE(
            control<QPlainTextEdit>(*letter, "EditBody")
                ->toPlainText()
                .contains(
                    u"fristgerecht zum 22. Januar 2027, hilfsweise zum nächstmöglichen Zeitpunkt"_s));
        EXPECT_TRUE(control<QLabel>(*letter, "LabelNotes")->text().contains(u"Laut Gesetz"_s));
        auto* priceChange = letter->findChild<QRadioButton*>(u"RadioPriceChange"_s);
        ASSERT_TRUE(priceChange->isEnabled());
        press(priceChange);
        ASSERT_TRUE(priceChange->isChecked());
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Sonderkündigung wegen Preisänderung des Vertrags Nr. N-7"_s);
        EXPECT_TRUE(
            control<QPlainTextEdit>(*letter, "EditBody")
                ->toPlainText()
                .contains(
                    u"mit Ihrem Schreiben vom 1. Dezember 2026 angekündigten Preisänderung zum "
                    "1. Februar 2027"_s));
    });
}

// While the withdrawal period its Vertragsakte gives runs, the letter offers the kind
// "Widerruf"; printed and sent, it is recorded as a withdrawal.
TEST_F(Letters, TheWithdrawalKindIsOfferedWhileThePeriodRuns) {
    startWith("Netz AG;Ring 1;k@netz.de;01.01.2026;24.04.2027;DSL;DE;;10115;Berlin;;;30;;N-7;"
              "31.05.2027;;\r\n");
    inLetter([](LetterWindow* letter) {
        EXPECT_FALSE(letter->findChild<QRadioButton*>(u"RadioWithdrawal"_s)->isEnabled());
    });
    const ContractIdentity netz{u"Netz AG"_s, u"N-7"_s, 1};
    ContractLaw::Facts facts;
    facts.concluded = QDate(2026, 12, 1); // withdrawal until 15.12.2026, today
    facts.withdrawal.conclusion = ContractLaw::Conclusion::Phone;
    ASSERT_TRUE(history().setLawFacts(netz, facts).ok);
    dialogs.printerAnswers = {m_folder.path(u"drucker.pdf"_s)};
    QString asked;
    inLetter([&asked](LetterWindow* letter) {
        auto* withdrawal = letter->findChild<QRadioButton*>(u"RadioWithdrawal"_s);
        ASSERT_TRUE(withdrawal->isEnabled());
        // On its indicator: its short text leaves the middle of the row empty.
        QTest::mouseClick(withdrawal, Qt::LeftButton, {}, QPoint(8, withdrawal->height() / 2));
        ASSERT_TRUE(withdrawal->isChecked());
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Widerruf des Vertrags Nr. N-7"_s);
        EXPECT_TRUE(control<QPlainTextEdit>(*letter, "EditBody")
                        ->toPlainText()
                        .contains(u"hiermit widerrufe ich meinen Vertrag (DSL)"_s));
        whenModalShown<CourseEventDialog>([&asked](CourseEventDialog* form) {
            asked = form->findChild<QLabel*>(u"LabelKind"_s)->text();
            press(form->findChild<QPushButton*>(u"ButtonOk"_s));
        });
        press(control<QPushButton>(*letter, "ButtonPrint"));
    });
    EXPECT_EQ(asked, u"Widerruf versendet"_s);
    const QList<ContractEvent> events = history().events(netz);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events[0].kind, EventKind::Withdrawn);
    EXPECT_EQ(status(MainStatus::Message), u"Widerrufen am 15.12.2026 – Bestätigung fehlt"_s);
    // The day after, the period is over.
    facts.concluded = QDate(2026, 11, 30);
    ASSERT_TRUE(history().setLawFacts(netz, facts).ok);
    ASSERT_TRUE(history().removeEvent(events[0].id).ok);
    inLetter([](LetterWindow* letter) {
        EXPECT_FALSE(letter->findChild<QRadioButton*>(u"RadioWithdrawal"_s)->isEnabled());
    });
}

// After a price letter whose new price applies before the contract could end otherwise, the
// letter citing it is preselected; the window says when the contract is cancelled or ended.
TEST_F(Letters, ThePriceLettersKindIsPreselectedAndTheStateIsSaid) {
    startWith("Stadtwerke;Ring 1;k@sw.de;01.01.2026;20.06.2027;Strom Grundversorgung;DE;;10115;"
              "Berlin;;;42;;S-1;30.09.2027;;\r\n");
    const ContractIdentity works{u"Stadtwerke"_s, u"S-1"_s, 1};
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::BasicSupply;
    facts.formConfirmed = true;
    ASSERT_TRUE(history().setLawFacts(works, facts).ok);
    const ContractLaw::PriceLetter price{
        QDate(2026, 12, 1), QDate(2026, 12, 3), QDate(2027, 1, 1), {}};
    ASSERT_TRUE(history().addEvent(works, price.event()).ok);
    const auto body = [](LetterWindow* letter) {
        return control<QPlainTextEdit>(*letter, "EditBody")->toPlainText();
    };
    const auto notes = [](LetterWindow* letter) {
        return control<QLabel>(*letter, "LabelNotes")->text();
    };
    inLetter([&](LetterWindow* letter) {
        EXPECT_TRUE(control<QRadioButton>(*letter, "RadioPriceChange")->isChecked());
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Sonderkündigung wegen Preisänderung des Vertrags Nr. S-1"_s);
        EXPECT_TRUE(body(letter).contains(u"mit Ihrem Schreiben vom 1. Dezember 2026 "
                                          "angekündigten Preisänderung zum 1. Januar 2027"_s))
            << body(letter).toStdString();
        EXPECT_FALSE(notes(letter).contains(u"bereits"_s));
        // The ordinary letter names the end it reaches itself: two weeks any time.
        press(control<QRadioButton>(*letter, "RadioOrdinary"));
        EXPECT_TRUE(body(letter).contains(u"fristgerecht zum 5. Januar 2027"_s))
            << body(letter).toStdString();
    });

    ASSERT_TRUE(history().addEvent(works, {.kind = EventKind::Sent,
                                           .day = QDate(2026, 12, 10),
                                           .endAsked = QDate(2027, 1, 1),
                                           .way = SendingWay::Letter}));
    inLetter([&](LetterWindow* letter) {
        EXPECT_TRUE(notes(letter).contains(u"Dieser Vertrag ist bereits gekündigt: versendet am "
                                           "10.12.2026 zum 01.01.2027, die Bestätigung fehlt."_s))
            << notes(letter).toStdString();
        EXPECT_TRUE(control<QLabel>(*letter, "LabelNotes")->isVisibleTo(letter));
    });
    ASSERT_TRUE(history().addEvent(works, {.kind = EventKind::Ended, .day = QDate(2026, 12, 14)}));
    inLetter([&](LetterWindow* letter) {
        EXPECT_TRUE(
            notes(letter).contains(u"Dieser Vertrag ist bereits beendet (am 14.12.2026)."_s))
            << notes(letter).toStdString();
    });
}

TEST_F(Letters, PdfIsFiledWithTheContractsDocumentsAndOpened) {
    startWith(kContract);
    QStringList shownPaths;
    inLetter([&](LetterWindow* letter) {
        EXPECT_EQ(letter->windowTitle(), u"Kündigungsschreiben"_s);
        EXPECT_EQ(control<QLabel>(*letter, "LabelContract")->text(),
                  u"Stadtwerke Nord – Stromversorger – Nr. SW-1"_s);
        EXPECT_EQ(control<QPlainTextEdit>(*letter, "EditRecipient")->toPlainText(),
                  u"Stadtwerke Nord\nHafenweg 2\n24103 Kiel"_s);
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Kündigung des Vertrags Nr. SW-1"_s);
        EXPECT_EQ(control<QLabel>(*letter, "LabelDate")->text(), u"15. Dezember 2026"_s);
        EXPECT_EQ(control<QLabel>(*letter, "LabelSender")->text(),
                  u"Jörg Müller · Lindenweg 7 · 24103 Kiel"_s);
        EXPECT_TRUE(control<QLabel>(*letter, "LabelNotes")->isHidden());
        EXPECT_TRUE(control<QLineEdit>(*letter, "EditPdfPath")->text().isEmpty());
        press(control<QPushButton>(*letter, "ButtonPdf"));
        shownPaths.append(control<QLineEdit>(*letter, "EditPdfPath")->text());
        press(control<QPushButton>(*letter, "ButtonPdf"));
        shownPaths.append(control<QLineEdit>(*letter, "EditPdfPath")->text());
    });
    EXPECT_EQ(shownPaths, QStringList({pdfOfToday(), pdfOfToday(u"-2"_s)}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(shownPaths[0]),
                                           QUrl::fromLocalFile(shownPaths[1])}));
    EXPECT_EQ(fileMode(shownPaths[0]), 0600);
    const QString text = pdfText(shownPaths[0]).simplified();
    EXPECT_TRUE(text.contains(u"Kündigung des Vertrags Nr. SW-1"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"fristgerecht zum 31. März 2027, hilfsweise zum nächstmöglichen"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Mit freundlichen Grüßen Jörg Müller"_s));

    // Both letters are the contract's documents now.
    EXPECT_EQ(readWholeFile(dataDir() + u"stadtwSW-1.dat"_s),
              (shownPaths.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    whenModalShown<DocumentsWindow>([&](DocumentsWindow* docs) {
        EXPECT_EQ(docs->MemoDocFull(), shownPaths);
        docs->reject();
    });
    control<QAction>(window(), "MenuDokumente")->trigger();
}

TEST_F(Letters, MissingRecipientLinesSenderAndEndDateAreNamedAndCanBeTyped) {
    writeContractFile(";;;;;Strom;;;;;;;;;;bald\r\n");
    start();
    QString typedBody;
    inLetter([&](LetterWindow* letter) {
        EXPECT_TRUE(control<QLabel>(*letter, "LabelNotes")->isVisibleTo(letter));
        EXPECT_EQ(control<QLabel>(*letter, "LabelNotes")->text(),
                  u"Im Vertrag fehlt für den Empfänger: Unternehmen, Straße, PLZ, Ort. Bitte im "
                  "Empfänger ergänzen.\nDas Vertragsende „bald“ ist kein lesbares Datum: das "
                  "Schreiben nennt kein Datum für das Vertragsende."_s);
        EXPECT_EQ(control<QLabel>(*letter, "LabelSender")->text(),
                  u"Noch kein Absender eingetragen."_s);
        EXPECT_FALSE(
            control<QPlainTextEdit>(*letter, "EditBody")->toPlainText().contains(u"hilfsweise"_s));

        // The sender is asked for first, then the recipient.
        whenModalShown<SenderWindow>([](SenderWindow* sender) {
            EXPECT_TRUE(control<QLineEdit>(*sender, "EditName")->text().isEmpty());
            control<QLineEdit>(*sender, "EditName")->setText(u"Anna; Beispiel"_s);
            control<QLineEdit>(*sender, "EditStreet")->setText(u"Weg 1\nHinterhaus"_s);
            control<QLineEdit>(*sender, "EditTown")->setText(u"24103 Kiel"_s);
            press(control<QPushButton>(*sender, "ButtonSave"));
        });
        press(control<QPushButton>(*letter, "ButtonPdf"));
        EXPECT_TRUE(control<QLineEdit>(*letter, "EditPdfPath")->text().isEmpty());
        EXPECT_EQ(control<QLabel>(*letter, "LabelSender")->text(),
                  u"Anna; Beispiel · Weg 1 Hinterhaus · 24103 Kiel"_s);
        EXPECT_TRUE(control<QPlainTextEdit>(*letter, "EditBody")
                        ->toPlainText()
                        .endsWith(u"Grüßen\n\n\nAnna; Beispiel"_s));

        control<QPlainTextEdit>(*letter, "EditRecipient")->setFocus();
        typeText(control<QPlainTextEdit>(*letter, "EditRecipient"), u"Gaswerk Süd"_s);
        QTest::keyClick(control<QPlainTextEdit>(*letter, "EditRecipient"), Qt::Key_Return);
        typeText(control<QPlainTextEdit>(*letter, "EditRecipient"), u"Postfach 1, 80331 München"_s);
        press(control<QPushButton>(*letter, "ButtonPdf"));
        typedBody = pdfText(control<QLineEdit>(*letter, "EditPdfPath")->text()).simplified();
    });
    EXPECT_EQ(
        dialogs.texts(),
        QStringList({u"Im Absender fehlt: Name, Straße und Hausnummer, PLZ und Ort. Bitte den "
                     "Absender vervollständigen."_s,
                     u"Bitte den Empfänger eintragen."_s}));
    EXPECT_TRUE(typedBody.contains(u"Anna; Beispiel · Weg 1 Hinterhaus · 24103 Kiel Gaswerk Süd "
                                   "Postfach 1, 80331 München"_s))
        << typedBody.toStdString();
    EXPECT_TRUE(QFile::exists(dataDir() + u"vertrag-kuendigung-20261215.pdf"_s));
    // The sender is kept as typed and shown so again.
    EXPECT_TRUE(readWholeFile(dataDir() + u"extras.ini"_s).contains("Street=Weg 1\\nHinterhaus\n"));
    inLetter([](LetterWindow* letter) {
        whenModalShown<SenderWindow>([](SenderWindow* sender) {
            EXPECT_EQ(control<QLineEdit>(*sender, "EditName")->text(), u"Anna; Beispiel"_s);
            EXPECT_EQ(control<QLineEdit>(*sender, "EditStreet")->text(), u"Weg 1\nHinterhaus"_s);
            sender->reject();
        });
        press(control<QPushButton>(*letter, "ButtonSender"));
    });
}

TEST_F(Letters, ChangingTheKindAsksBeforeItReplacesEditedText) {
    startWith(kContract);
    inLetter([&](LetterWindow* letter) {
        // Untouched texts follow the kind and the reason at once.
        press(control<QRadioButton>(*letter, "RadioExtraordinary"));
        EXPECT_TRUE(control<QLineEdit>(*letter, "EditReason")->isEnabled());
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Außerordentliche Kündigung des Vertrags Nr. SW-1"_s);
        typeText(control<QLineEdit>(*letter, "EditReason"), u"Preiserhöhung"_s);
        EXPECT_TRUE(control<QPlainTextEdit>(*letter, "EditBody")
                        ->toPlainText()
                        .contains(u"Grund: Preiserhöhung."_s));

        control<QPlainTextEdit>(*letter, "EditBody")
            ->appendPlainText(u"PS: Bitte rufen Sie nicht an."_s);
        dialogs.yesNoAnswers = {false, true};
        press(control<QRadioButton>(*letter, "RadioOrdinary"));
        EXPECT_TRUE(control<QPlainTextEdit>(*letter, "EditBody")
                        ->toPlainText()
                        .contains(u"PS: Bitte rufen Sie nicht an."_s));
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Außerordentliche Kündigung des Vertrags Nr. SW-1"_s);
        press(control<QRadioButton>(*letter, "RadioExtraordinary"));
        press(control<QRadioButton>(*letter, "RadioOrdinary"));
        EXPECT_FALSE(
            control<QPlainTextEdit>(*letter, "EditBody")->toPlainText().contains(u"PS:"_s));
        EXPECT_EQ(control<QLineEdit>(*letter, "EditSubject")->text(),
                  u"Kündigung des Vertrags Nr. SW-1"_s);
    });
    ASSERT_EQ(dialogs.shown.size(), 2);
    // Only the text was changed, and the question says so.
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Der Text wurde geändert. Soll er"_s))
        << dialogs.shown[0].text.toStdString();

    // The subject alone, then both.
    inLetter([&](LetterWindow* letter) {
        control<QLineEdit>(*letter, "EditSubject")->setText(u"Kündigung zum Monatsende"_s);
        dialogs.yesNoAnswers = {false};
        press(control<QRadioButton>(*letter, "RadioExtraordinary"));
        control<QPlainTextEdit>(*letter, "EditBody")->appendPlainText(u"PS"_s);
        dialogs.yesNoAnswers = {false};
        press(control<QRadioButton>(*letter, "RadioOrdinary"));
    });
    ASSERT_EQ(dialogs.shown.size(), 4);
    EXPECT_TRUE(dialogs.shown[2].text.startsWith(u"Der Betreff wurde geändert. Soll er"_s));
    EXPECT_TRUE(
        dialogs.shown[3].text.startsWith(u"Betreff und Text wurden geändert. Sollen sie"_s));
}

// The note about what the contract lacks follows what the user types into the address.
TEST_F(Letters, TheMissingPostcodeNoteGoesWhenThePostcodeIsTyped) {
    QByteArray contracts = kContract;
    contracts.replace("24103;Kiel", ";Kiel");
    startWith(contracts);
    inLetter([](LetterWindow* letter) {
        EXPECT_TRUE(control<QLabel>(*letter, "LabelNotes")
                        ->text()
                        .contains(u"fehlt für den Empfänger: PLZ."_s))
            << control<QLabel>(*letter, "LabelNotes")->text().toStdString();
        QTextCursor cursor = control<QPlainTextEdit>(*letter, "EditRecipient")->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfLine);
        control<QPlainTextEdit>(*letter, "EditRecipient")->setTextCursor(cursor);
        control<QPlainTextEdit>(*letter, "EditRecipient")->setFocus();
        typeText(control<QPlainTextEdit>(*letter, "EditRecipient"), u"24103 "_s);
        EXPECT_EQ(control<QPlainTextEdit>(*letter, "EditRecipient")->toPlainText(),
                  u"Stadtwerke Nord\nHafenweg 2\n24103 Kiel"_s);
        EXPECT_FALSE(control<QLabel>(*letter, "LabelNotes")->text().contains(u"PLZ"_s))
            << control<QLabel>(*letter, "LabelNotes")->text().toStdString();
        EXPECT_FALSE(control<QLabel>(*letter, "LabelNotes")->isVisibleTo(letter));
    });
}

TEST_F(Letters, MailAttachesTheLetterThroughXdgEmail) {
    startWith(kContract);
    inLetter([&](LetterWindow* letter) {
        notSentYet();
        press(control<QPushButton>(*letter, "ButtonMail"));
        notSentYet();
        press(control<QPushButton>(*letter, "ButtonMail")); // the same letter: the same file
        control<QLineEdit>(*letter, "EditSubject")->setText(u"Kündigung zum 31.03.2027"_s);
        notSentYet();
        press(control<QPushButton>(*letter, "ButtonMail")); // a changed letter: a new file
    });
    EXPECT_TRUE(desktop.opened.isEmpty());
    ASSERT_EQ(desktop.started.size(), 3);
    const auto arguments = [](const QString& subject, const QString& path) {
        return QStringList{u"--utf8"_s,   u"--subject"_s, subject,
                           u"--attach"_s, path,           u"mailto:kuendigung@sw-nord.de"_s};
    };
    EXPECT_EQ(desktop.started[0].program, u"xdg-email"_s);
    EXPECT_EQ(desktop.started[0].arguments,
              arguments(u"Kündigung des Vertrags Nr. SW-1"_s, pdfOfToday()));
    EXPECT_EQ(desktop.started[1].arguments, desktop.started[0].arguments);
    EXPECT_EQ(desktop.started[2].arguments,
              arguments(u"Kündigung zum 31.03.2027"_s, pdfOfToday(u"-2"_s)));
    EXPECT_TRUE(pdfText(pdfOfToday(u"-2"_s)).contains(u"Kündigung zum 31.03.2027"_s));
}

// The sending is offered only once the mail program has taken the mail, and the offer says to
// record it only once the mail has left; a mail program that fails says so and offers nothing.
TEST_F(Letters, SendingIsOfferedOnlyOnceTheMailProgramTookTheMail) {
    startWith(kContract);
    const ContractIdentity works{u"Stadtwerke Nord"_s, u"SW-1"_s, 1};
    const auto sentEvents = [&] {
        int sent = 0;
        for (const ContractEvent& event : history().events(works))
            sent += event.kind == EventKind::Sent ? 1 : 0;
        return sent;
    };
    desktop.exitCode = std::nullopt; // the mail program runs until the test ends it
    QString hint;
    inLetter([&](LetterWindow* letter) {
        press(control<QPushButton>(*letter, "ButtonMail"));
        // Nothing is asked while the mail program runs, and the window goes on.
        ASSERT_EQ(desktop.running.size(), 1);
        EXPECT_TRUE(letter->isVisible());
        EXPECT_TRUE(control<QPushButton>(*letter, "ButtonMail")->isEnabled());
        whenModalShown<CourseEventDialog>([&hint](CourseEventDialog* form) {
            hint = form->findChild<QLabel*>(u"LabelHint"_s)->text();
            press(form->findChild<QPushButton*>(u"ButtonOk"_s));
        });
        desktop.finishRunning({true, false, 0});
    });
    EXPECT_EQ(hint, u"Bitte erst speichern, wenn die E-Mail abgeschickt ist: im E-Mail-Programm "
                    "geöffnet ist sie noch nicht versendet."_s);
    EXPECT_EQ(sentEvents(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    const struct {
        ProgramExit exit;
        QString text;
    } failures[] = {
        {{true, false, 3},
         u"Das E-Mail-Programm konnte nicht gestartet werden (xdg-email, Code 3)."_s},
        {{}, u"Das E-Mail-Programm konnte nicht gestartet werden (xdg-email)."_s},
        {{true, true, 0}, u"Das E-Mail-Programm konnte nicht gestartet werden (xdg-email)."_s},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.text.toStdString());
        dialogs.shown.clear();
        inLetter([&](LetterWindow* letter) {
            press(control<QPushButton>(*letter, "ButtonMail"));
            desktop.finishRunning(failure.exit);
        });
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].caption, u"Fehler"_s);
        EXPECT_EQ(dialogs.shown[0].text, failure.text);
        EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(sentEvents(), 1);
    }
}

TEST_F(Letters, MailGoesToThunderbirdWithTheLetterAsFileUrl) {
    const QString thunderbird = binFolder() + u"/thunderbird"_s;
    QDir().mkpath(binFolder());
    writeWholeFile(thunderbird, "#!/bin/sh\n");
    QFile::setPermissions(thunderbird, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    startWith(kContract);
    inLetter([&](LetterWindow* letter) {
        notSentYet();
        press(control<QPushButton>(*letter, "ButtonMail"));
    });
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, thunderbird);
    EXPECT_EQ(
        desktop.started[0].arguments,
        QStringList({u"-compose"_s,
                     u"to=kuendigung@sw-nord.de,subject=K%C3%BCndigung des Vertrags Nr. SW-1,"
                     "attachment="_s +
                         QString::fromLatin1(QUrl::fromLocalFile(pdfOfToday()).toEncoded())}));
}

TEST_F(Letters, APdfThatCannotBeWrittenLeavesNothingBehind) {
    startWith(kContract);
    const QStringList before = filesInDataDir();
    inLetter([&](LetterWindow* letter) {
        // As on a full disk: the letter's pages do not fit, an index line would. The signal's
        // handling and the limit are both given back, so no later test writes under them.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        limit.rlim_cur = 2048;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        press(control<QPushButton>(*letter, "ButtonPdf"));
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(control<QLineEdit>(*letter, "EditPdfPath")->text().isEmpty());
    });
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, u"Fehler"_s);
    EXPECT_TRUE(dialogs.shown[0].text.contains(pdfOfToday()))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(filesInDataDir(), before);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(Letters, PrintGoesThroughThePrintDialogAndHelpOpensItsPage) {
    startWith(kContract);
    const QString printed = m_folder.path(u"drucker.pdf"_s);
    dialogs.printerAnswers = {std::nullopt, printed};
    inLetter([&](LetterWindow* letter) {
        QTest::keyClick(control<QLineEdit>(*letter, "EditSubject"), Qt::Key_F1);
        press(control<QPushButton>(*letter, "ButtonPrint")); // cancelled
        EXPECT_FALSE(QFile::exists(printed));
        notSentYet();
        press(control<QPushButton>(*letter, "ButtonPrint"));
    });
    const QString text = pdfText(printed).simplified();
    EXPECT_TRUE(text.contains(u"Stadtwerke Nord Hafenweg 2 24103 Kiel"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Kündigung des Vertrags Nr. SW-1"_s));
    EXPECT_EQ(help.topics, QList<HelpTopic>{HelpTopic::Letter});
    // Printing a letter that was not sent files nothing.
    EXPECT_FALSE(QFile::exists(dataDir() + u"stadtwSW-1.dat"_s));
    EXPECT_TRUE(history().events({u"Stadtwerke Nord"_s, u"SW-1"_s, 1}).isEmpty());
}

// After mailing or printing the letter, the sent form asks whether it went out: today, the way
// and the letter's end filled in; saved, the cancellation is in the Vertragsakte with the PDF
// as its proof. A printed letter gets its PDF only once it is said to be sent.
TEST_F(Letters, MailingOrPrintingAsksWhetherTheLetterWentOutAndKeepsThePdfAsProof) {
    startWith(kContract);
    const ContractIdentity works{u"Stadtwerke Nord"_s, u"SW-1"_s, 1};
    dialogs.printerAnswers = {m_folder.path(u"drucker.pdf"_s)};
    QStringList shown;
    const auto sendAs = [&](const char* expectedWay) {
        whenModalShown<CourseEventDialog>([&shown, expectedWay](CourseEventDialog* form) {
            shown.append(form->findChild<QLineEdit*>(u"EditEventDate"_s)->text());
            EXPECT_EQ(form->findChild<QComboBox*>(u"ComboWay"_s)->currentText(),
                      QString::fromUtf8(expectedWay));
            shown.append(form->findChild<QLineEdit*>(u"EditEnd"_s)->text());
            press(form->findChild<QPushButton*>(u"ButtonOk"_s));
        });
    };
    inLetter([&](LetterWindow* letter) {
        sendAs("E-Mail");
        press(control<QPushButton>(*letter, "ButtonMail"));
    });
    EXPECT_EQ(shown, (QStringList{u"15.12.2026"_s, u"31.03.2027"_s}));
    QList<ContractEvent> events = history().events(works);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].kind, EventKind::Sent);
    EXPECT_EQ(events[0].way, SendingWay::Email);
    EXPECT_EQ(events[0].endAsked, QDate(2027, 3, 31));
    EXPECT_EQ(events[0].document, pdfOfToday());
    EXPECT_EQ(events[1].kind, EventKind::LetterWritten);
    EXPECT_EQ(events[1].document, pdfOfToday());
    EXPECT_EQ(status(MainStatus::Message), u"Gekündigt zum 31.03.2027 – Bestätigung fehlt"_s);

    inLetter([&](LetterWindow* letter) {
        control<QLineEdit>(*letter, "EditSubject")->setText(u"Kündigung, zweiter Versuch"_s);
        sendAs("Brief");
        press(control<QPushButton>(*letter, "ButtonPrint"));
    });
    events = history().events(works);
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0].kind, EventKind::Sent);
    EXPECT_EQ(events[0].way, SendingWay::Letter);
    EXPECT_EQ(events[0].endAsked, QDate(2027, 3, 31));
    EXPECT_EQ(events[0].document, pdfOfToday(u"-2"_s));
    EXPECT_EQ(events[1].kind, EventKind::LetterWritten) << "its PDF was made after the answer";
    EXPECT_TRUE(pdfText(pdfOfToday(u"-2"_s)).contains(u"zweiter Versuch"_s));
    EXPECT_EQ(readWholeFile(dataDir() + u"stadtwSW-1.dat"_s).count(".pdf"), 2);
}

// A long company name is cut in the title line (whole in the tooltip) and never widens the
// window beyond a laptop's screen, also not for the rest of the session.
TEST_F(Letters, ALongCompanyNameNeverWidensTheWindow) {
    for (const qsizetype length : {184, 1 << 20}) {
        QByteArray contracts = kContract;
        contracts.replace("Stadtwerke Nord", QByteArray(length, 'W'));
        writeContractFile(contracts);
        writeSender();
        if (length == 184)
            start();
        else
            window().LoadData();
        inLetter([length](LetterWindow* letter) {
            QApplication::processEvents();
            EXPECT_LE(letter->width(), 1000) << length;
            EXPECT_LE(letter->minimumSizeHint().width(), 800) << length;
            auto* title = qobject_cast<ElidingLabel*>(control<QLabel>(*letter, "LabelContract"));
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(title->isElided()) << length;
            EXPECT_TRUE(title->text().startsWith(u"WWWW"_s));
        });
    }
}

// Directional formatting in a company name stays inside its part of the title line.
TEST_F(Letters, ARightToLeftOverrideInTheCompanyIsIsolated) {
    // UTF-8 with its byte-order mark: Windows-1252 has no such character.
    QByteArray contracts = "\xEF\xBB\xBF" + kContract;
    contracts.replace("Stadtwerke Nord", "Evil \xe2\x80\xae"
                                         "gnp.exe");
    startWith(contracts);
    inLetter([](LetterWindow* letter) {
        const QString title = control<QLabel>(*letter, "LabelContract")->text();
        EXPECT_TRUE(title.startsWith(u"\u2068Evil \u202e"_s)) << title.toStdString();
        EXPECT_TRUE(title.contains(u"gnp.exe\u2069 – "_s)) << title.toStdString();
    });
}

// Enter in a one-line field does nothing, also after another button was pressed.
TEST_F(Letters, EnterInTheSubjectPressesNoButton) {
    startWith(kContract);
    // Were the sender's window opened, it is closed again and counted.
    int senderOpened = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&senderOpened] {
        if (auto* sender = qobject_cast<SenderWindow*>(QApplication::activeModalWidget())) {
            ++senderOpened;
            sender->reject();
        }
    });
    watch.start(5);
    inLetter([this, &senderOpened](LetterWindow* letter) {
        for (int round = 0; round < 2; ++round) {
            control<QLineEdit>(*letter, "EditSubject")->setFocus();
            QTest::keyClick(control<QLineEdit>(*letter, "EditSubject"), Qt::Key_Return);
            QTest::keyClick(control<QLineEdit>(*letter, "EditSubject"), Qt::Key_Enter);
            EXPECT_TRUE(letter->isVisible());
            EXPECT_EQ(senderOpened, 0) << round;
            EXPECT_TRUE(control<QLineEdit>(*letter, "EditPdfPath")->text().isEmpty()) << round;
            EXPECT_TRUE(dialogs.shown.isEmpty()) << round;
            EXPECT_TRUE(desktop.opened.isEmpty()) << round;
            if (round == 0) {
                press(control<QPushButton>(
                    *letter, "ButtonPdf")); // the button pressed last is no default either
                control<QLineEdit>(*letter, "EditPdfPath")->clear();
                desktop.opened.clear();
            }
        }
    });
}

// A deadline that has passed is said, and the letter names the next end that can be reached.
TEST_F(Letters, APassedDeadlineIsSaidAndTheNextEndNamed) {
    QByteArray contracts = kContract;
    contracts.replace("01.01.2026;24.02.2027", "01.01.2026;24.11.2026");
    contracts.replace("SW-1;31.03.2027", "SW-1;31.12.2026");
    startWith(contracts);
    inLetter([](LetterWindow* letter) {
        EXPECT_TRUE(
            control<QLabel>(*letter, "LabelNotes")
                ->text()
                .contains(
                    u"Die Kündigungsfrist zum Vertragsende 31.12.2026 ist am 24.11.2026 abgelaufen"_s))
            << control<QLabel>(*letter, "LabelNotes")->text().toStdString();
        EXPECT_TRUE(
            control<QPlainTextEdit>(*letter, "EditBody")
                ->toPlainText()
                .contains(
                    u"fristgerecht zum 31. Dezember 2027, hilfsweise zum nächstmöglichen Zeitpunkt."_s))
            << control<QPlainTextEdit>(*letter, "EditBody")->toPlainText().toStdString();
    });
}

} // namespace
