// Draws the main window, the contract list and the backup window with sample contracts and saves
// them as PNG pictures, for the README and for checking the look at other scale factors.
//
//   kalvenor_screenshots <folder>     (run under X, e.g. xvfb-run; QT_SCALE_FACTOR scales)

#include "app/NoticePeriodDialog.h"
#include "app/Program.h"
#include "app/RealSeams.h"
#include "app/TermDialog.h"
#include "backup/ui/BackupWindow.h"
#include "backup/ui/RestoreNotice.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "costs/ui/CostWindow.h"
#include "csv/ui/CsvImportWindow.h"
#include "history/HistoryStore.h"
#include "history/ui/ContractDossierWindow.h"
#include "history/ui/CourseEventDialog.h"
#include "history/ui/EndedContractsWindow.h"
#include "info/AboutWindow.h"
#include "letters/ui/LetterPages.h"
#include "letters/ui/LetterWindow.h"
#include "letters/ui/SenderWindow.h"
#include "lifecycle/CancellationCourse.h"
#include "lifecycle/PriceHistory.h"
#include "lists/ui/ContractListWindow.h"
#include "reminders/ui/ReminderWindow.h"
#include "settings/ui/LoginWindow.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/ui/WebLoginWindow.h"
#include "statement/StatementImport.h"
#include "statement/ui/StatementWindow.h"
#include "widgets/SearchPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char* kContracts =
    "Stadtwerke Nord;Hafenweg 2;kontakt@sw-nord.de;01.01.2026;24.11.2026;Stromversorger;DE;"
    "www.sw-nord.de;24103;Kiel;0431 123456;;30;480,00;12 345;31.12.2026;Z-778;Zählernummer\r\n"
    "Hanse Versicherung AG;Am Markt 7;service@hanse-vers.de;01.04.2025;21.01.2027;"
    "Haftpflichtversicherung;DE;www.hanse-vers.de;20095;Hamburg;040 998877;;60;85,00;HV-4411;"
    "31.03.2027;;Zusatzinfo\r\n"
    "Gaswerk Süd;Ringstraße 12;service@gaswerk-sued.de;01.10.2025;10.09.2026;Gasversorger;DE;"
    "www.gaswerk-sued.de;80331;München;089 123;;14;720,00;G-90210;30.09.2026;;Zusatzinfo\r\n"
    "Mobilfunk Plus;Funkweg 1;hilfe@mobilplus.de;15.02.2025;31.12.2026;Mobilfunk;DE;"
    "www.mobilplus.de;10115;Berlin;030 4455;;90;239,88;MP-55-01;14.02.2027;;Zusatzinfo\r\n"
    "Kfz-Schutz eG;Autobahnring 3;post@kfz-schutz.de;01.01.2026;23.11.2026;Kfzversicherung;DE;"
    "www.kfz-schutz.de;50667;Köln;0221 777;;31;512,40;KS-2026-17;31.12.2026;;Zusatzinfo\r\n";

void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

void save(QWidget* window, const QString& file) {
    settle();
    window->grab().save(file);
}

// Saves a window that opens modally: the picture is taken once it shows, then it is closed.
void saveModal(QDialog* window, const QString& file, const std::function<void()>& open) {
    QTimer::singleShot(0, window, [window, file] {
        save(window, file);
        window->reject();
    });
    open();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir home;
    AppPaths paths;
    paths.dataDir = home.filePath(u"kalvenordata/"_s);
    paths.programDir = home.path() + u'/';
    paths.configFile = home.filePath(u"kalvenor.conf"_s);
    QDir().mkpath(paths.dataDir);
    QFile contracts(paths.contractFile());
    contracts.open(QIODevice::WriteOnly);
    contracts.write(QString::fromUtf8(kContracts).toLatin1());
    contracts.close();

    FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    RealSeams seams(&clock);
    Program program(paths, seams.seams());
    program.start();
    MainWindow& main = program.mainWindow();
    WindowSet& windows = program.windows();
    save(&main, out + u"/hauptfenster.png"_s);

    main.FillContractList(false);
    windows.contractListWindow()->columnClicked(3);
    save(windows.contractListWindow(), out + u"/vertragsliste.png"_s);
    windows.contractListWindow()->hide();

    saveModal(windows.backupWindow(), out + u"/datensicherung.png"_s, [&] {
        windows.backupWindow()->showModal(paths.dataDir, u"/media/anna/USB-STICK/Sicherung/"_s);
    });

    // The smaller windows, for a look at their layout.
    const auto dialog = [&](QWidget* window, const QString& name) {
        window->show();
        save(window, out + u"/"_s + name + u".png"_s);
        window->hide();
    };
    dialog(windows.settingsWindow(), u"einstellungen"_s);
    saveModal(windows.webLoginWindow(), out + u"/logindaten.png"_s,
              [&] { windows.webLoginWindow()->showModal(u"www.sw-nord.de"_s, paths.dataDir); });
    windows.aboutWindow()
        ->findChild<QLabel*>(u"LabelVersion"_s)
        ->setText(QStringLiteral(KALVENOR_VERSION));
    dialog(windows.aboutWindow(), u"info"_s);
    windows.termDialog()->findChild<QLineEdit*>(u"EditStart"_s)->setText(u"01.01.2026"_s);
    dialog(windows.termDialog(), u"laufzeit"_s);
    windows.noticePeriodDialog()->setEndDate(QDate(2027, 6, 30));
    windows.noticePeriodDialog()->show();
    windows.noticePeriodDialog()->setPeriod(
        {3, NoticePeriod::Unit::Months, NoticePeriod::Anchor::MonthEnd});
    save(windows.noticePeriodDialog(), out + u"/kuendigungsfrist.png"_s);
    windows.noticePeriodDialog()->hide();
    dialog(windows.loginWindow(), u"anmeldung"_s);
    dialog(windows.searchPrompt(), u"suchen"_s);
    dialog(windows.restoreNotice(), u"wiederhergestellt"_s);

    // The windows of the Extras menu.
    dialog(windows.reminderWindow(), u"erinnerungen"_s);
    windows.costWindow()->showFor(main.data(), paths.dataDir);
    save(windows.costWindow(), out + u"/kostenuebersicht.png"_s);
    windows.costWindow()->hide();
    const CsvExchange::ReadFile csv =
        CsvExchange::readBytes("Firma;Kundennummer;Art;Jahreskosten;Notiz\n"
                               "Stadtwerke Nord;12 345;Strom;480,00;\n"
                               "Fitness am Markt;F-77;Sport;359,40;Vertrag Mai\n"
                               ";X;ohne Firma;;\n");
    // Opened as the import opens it: the unknown column can be assigned.
    CsvExchange::Plan csvPlan = CsvExchange::plan(*csv.table, main.data().lines(), clock.today());
    saveModal(windows.csvImportWindow(), out + u"/csv-import.png"_s, [&] {
        windows.csvImportWindow()->showModal(
            u"tabelle.csv"_s, csvPlan,
            [&](const CsvExchange::Assignments& assigned) -> const CsvExchange::Plan& {
                csvPlan =
                    CsvExchange::plan(*csv.table, main.data().lines(), clock.today(), {}, assigned);
                return csvPlan;
            });
    });

    SenderData{u"Anna Beispiel"_s, u"Lindenweg 7"_s, u"24103 Kiel"_s, u"anna@example.org"_s,
               u"0431 123456"_s}
        .write(program.data().extras());
    dialog(windows.senderWindow(), u"absender"_s);
    ContractRecord contract = ContractRecord::fromLine(main.data().lines().line(1));
    windows.letterWindow()->prepare({contract, u"stadtw12345"_s, paths.dataDir, QString()});
    dialog(windows.letterWindow(), u"kuendigungsschreiben"_s);
    // A contract without address and with an end date that cannot be read: the window says so.
    windows.letterWindow()->prepare(
        {ContractRecord::fromLine(u"Fitness am Markt;;;;;Sport;;;;;;;;;F-77;Ende Mai"_s),
         u"fitnesF-77"_s, paths.dataDir, QString()});
    dialog(windows.letterWindow(), u"kuendigungsschreiben-luecken"_s);
    windows.letterWindow()->prepare({contract, u"stadtw12345"_s, paths.dataDir, QString()});

    // The Vertragsakte of the mobile contract: telecom past its initial term, with a price
    // letter whose special right still runs.
    const ContractIdentity mobile = main.data().identityAt(3);
    ContractLaw::Facts facts;
    facts.form = ContractLaw::Form::Telecom;
    facts.formConfirmed = true;
    facts.concluded = QDate(2023, 2, 1);
    facts.termStart = QDate(2023, 2, 15);
    facts.termMonths = 24;
    program.history().setLawFacts(mobile, facts);
    const ContractLaw::PriceLetter priceLetter{QDate(2026, 11, 28), QDate(2026, 12, 2),
                                               QDate(2027, 2, 1), Cents(29988)};
    ContractEvent letterEvent = priceLetter.event();
    letterEvent.document = paths.dataDir + u"preisbrief.pdf"_s;
    program.history().addEvent(mobile, letterEvent);
    program.history().addEvent(
        mobile,
        {.day = QDate(2025, 3, 3), .note = u"auf 5G Basic"_s, .unknownKind = u"Tarifwechsel"_s});
    program.history().addEvent(mobile, {.kind = EventKind::CostChanged,
                                        .day = QDate(2025, 3, 3),
                                        .previousCost = u"209,88"_s,
                                        .newCost = u"239,88"_s});
    // Cancelled by registered letter after the price letter; the confirmation is awaited.
    program.history().addEvent(mobile, {.kind = EventKind::Sent,
                                        .day = QDate(2026, 12, 9),
                                        .endAsked = QDate(2027, 1, 31),
                                        .way = SendingWay::Registered,
                                        .document = paths.dataDir + u"einlieferungsbeleg.pdf"_s});
    windows.dossierWindow()->showFor(mobile, main.data());
    save(windows.dossierWindow(), out + u"/vertragsakte.png"_s);
    // Its yearly cost over time, the letter's price with the one it replaces.
    windows.dossierWindow()->findChild<QTabWidget*>(u"Tabs"_s)->setCurrentIndex(1);
    save(windows.dossierWindow(), out + u"/vertragsakte-preise.png"_s);
    windows.dossierWindow()->close();
    // Its letter: the special right preselected, the cancellation already sent said.
    const ContractRecord mobileRecord = ContractRecord::fromLine(main.data().lines().line(3));
    const ContractLaw::Facts mobileFacts =
        program.history().lawFacts(mobile, mobileRecord[ContractField::ContractType]);
    windows.letterWindow()->prepare({mobileRecord, u"mobilfMP-55-01"_s, paths.dataDir, QString(),
                                     ContractLaw::assess(mobileRecord, mobileFacts, clock.today()),
                                     mobile,
                                     ContractLife::stateOf(mobileFacts.course, clock.today())});
    dialog(windows.letterWindow(), u"kuendigungsschreiben-gekuendigt"_s);
    windows.letterWindow()->prepare({contract, u"stadtw12345"_s, paths.dataDir, QString()});
    // One contract ended last month at the user's own record: the list of ended contracts.
    program.history().addEvent(main.data().identityAt(2),
                               {.kind = EventKind::Ended, .day = QDate(2026, 11, 30)});
    windows.endedContractsWindow()->showFor(main.data());
    save(windows.endedContractsWindow(), out + u"/beendete-vertraege.png"_s);
    windows.endedContractsWindow()->close();
    // The offer to record a mailed letter as sent.
    CourseEventDialog sentForm(seams.seams(), &main);
    saveModal(&sentForm, out + u"/kuendigung-versendet.png"_s, [&] {
        sentForm.showModal({.kind = EventKind::Sent,
                            .day = QDate(2026, 12, 15),
                            .endAsked = QDate(2027, 3, 31),
                            .way = SendingWay::Email,
                            .document = paths.dataDir + u"kuendigung.pdf"_s},
                           LetterWindow::mailSentHint());
    });
    // "Kündigung": the reminders' due list with its notes, one of them a missing confirmation.
    program.history().addEvent(main.data().identityAt(0), {.kind = EventKind::Sent,
                                                           .day = QDate(2026, 11, 20),
                                                           .endAsked = QDate(2026, 12, 31),
                                                           .way = SendingWay::Letter});
    main.FillContractList(true);
    save(windows.contractListWindow(), out + u"/faellige-vertraege.png"_s);
    windows.contractListWindow()->hide();
    // "Kontoauszug einlesen": a debit after a confirmed end, a price change, a payment to
    // confirm and a proposal.
    program.history().addEvent(main.data().identityAt(4), {.kind = EventKind::Confirmed,
                                                           .day = QDate(2026, 10, 2),
                                                           .confirmedEnd = QDate(2026, 11, 30)});
    const auto booking = [](QDate day, const char* name, qint64 cents, const char* text) {
        Booking b;
        b.day = day;
        b.name = QString::fromUtf8(name);
        b.cents = cents;
        b.text = QString::fromUtf8(text);
        return b;
    };
    const QList<Booking> bookings{
        booking(QDate(2026, 9, 15), "Stadtwerke Nord GmbH", 4000, "Abschlag 12 345"),
        booking(QDate(2026, 10, 15), "Stadtwerke Nord GmbH", 4000, "Abschlag 12 345"),
        booking(QDate(2026, 11, 16), "Stadtwerke Nord GmbH", 4600, "Abschlag 12 345"),
        booking(QDate(2026, 12, 15), "Stadtwerke Nord GmbH", 4600, "Abschlag 12 345"),
        booking(QDate(2026, 12, 10), "KFZ-SCHUTZ EG", 4270, "Beitrag KS-2026-17 Dezember"),
        booking(QDate(2026, 12, 1), "Mobilfunk Plus", 1999, "Rechnung Dezember"),
        booking(QDate(2026, 10, 3), "Spotify AB", 1099, "Premium"),
        booking(QDate(2026, 11, 3), "Spotify AB", 1099, "Premium"),
        booking(QDate(2026, 12, 3), "Spotify AB", 1099, "Premium"),
    };
    const QList<StatementImport::Known> known =
        StatementImport::knownContracts(main.data().lines(), program.history(), clock.today());
    const StatementImport::Plan statementPlan = StatementImport::plan(bookings, known);
    StatementWindow* statement = windows.statementWindow();
    for (int tab = 0; tab < 5; ++tab) {
        statement->findChild<QTabWidget*>(u"Tabs"_s)->setCurrentIndex(tab);
        saveModal(statement, out + u"/kontoauszug-%1.png"_s.arg(tab),
                  [&] { statement->confirm(u"umsaetze-2026.xml"_s, statementPlan, known); });
    }
    QString error;
    QFile letter(out + u"/kuendigungsschreiben.pdf"_s);
    if (letter.open(QIODevice::WriteOnly))
        letter.write(LetterPages::pdf(windows.letterWindow()->letter(), &error));
    return 0;
}
