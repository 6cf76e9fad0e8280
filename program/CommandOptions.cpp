#include "program/CommandOptions.h"

#include "program/LaunchChoice.h"
#include "reminders/ReminderSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Qt's own window options, taken by the application object.
const QStringList kWindowSystemOptions = [] {
    QStringList names;
    for (const char* name : LaunchChoice::kWindowSystemOptions)
        names.append(QString::fromLatin1(name));
    return names;
}();

struct Options {
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Zeigt diese Hilfe."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Zeigt die Versionsnummer."_s};
    QCommandLineOption due{
        u"due"_s,
        u"Listet, was jetzt zu tun ist, ein Vertrag pro Zeile, die Angaben durch Tabulatoren "
        "getrennt. Zuerst die fälligen Kündigungstermine: Kündigungstermin, verbleibende Tage, "
        "Vertragsart, Unternehmen, Vertragsnummer; nach einem Preisänderungsschreiben dahinter "
        "\"Sonderkündigung nach Preisänderung vom TT.MM.JJJJ\", für das Ende eines "
        "Versicherungsjahres \"Kündigung zum Ende des Versicherungsjahres TT.MM.JJJJ (§11 Abs. 4 "
        "VVG)\" (vorn der Tag zum Handeln, im Text das Ende des Versicherungsjahres), vor dem "
        "Ende einer Probezeit \"Probezeit endet TT.MM.JJJJ\" (vorn der Tag zum Handeln), am "
        "letzten Tag einer Widerrufsfrist \"Widerruf bis TT.MM.JJJJ\", ein verpasster Termin "
        "mit \"verspätet\" am Ende. Dann die Kündigungen ohne Bestätigung, deren Nachfrage fällig "
        "ist: \"Bestätigung fehlt\", Vertragsart, Unternehmen, Vertragsnummer, \"gekündigt am "
        "TT.MM.JJJJ zum TT.MM.JJJJ\". Dann die Verträge, die das Gesetz jederzeit kündbar macht: "
        "\"jederzeit kündbar\", Vertragsart, Unternehmen, Vertragsnummer, \"Ende frühestens "
        "TT.MM.JJJJ\" (mit \"(Vertragsform vorgeschlagen)\", solange die Vertragsform nicht "
        "bestätigt ist; mit bestätigter Vertragsform steht ein solcher Vertrag nur hier). Zuletzt "
        "\"ohne gültigen Kündigungstermin\", Vertragsart, Unternehmen, "
        "Vertragsnummer. Ein gekündigter Vertrag erscheint nur noch mit der fehlenden "
        "Bestätigung, ein beendeter gar nicht."_s};
    QCommandLineOption days{u"days"_s,
                            u"Wie viele Tage im Voraus ein Kündigungstermin zählt (Standard: der "
                            "Vorlauf aus dem Fenster \"Erinnerungen\", sonst 30)."_s,
                            u"N"_s};
    QCommandLineOption exportIcs{
        u"export-ics"_s,
        u"Schreibt alle Kündigungstermine als Kalenderdatei (iCalendar); \"-\" schreibt sie auf "
        "die Standardausgabe."_s,
        u"DATEI"_s};
    QCommandLineOption notify{u"notify"_s,
                              u"Erinnert mit einer Desktop-Benachrichtigung an die fälligen "
                              "Verträge und wartet höchstens zehn Minuten auf \"Anzeigen\"."_s};
    QCommandLineOption costs{u"costs"_s,
                             u"Listet die Kosten pro Jahr und Monat nach Vertragsart (durch "
                             "Tabulatoren getrennt), die Summe und die Verträge ohne lesbaren "
                             "Betrag."_s};
    QCommandLineOption exportCsv{
        u"export-csv"_s,
        u"Schreibt alle Verträge als CSV-Datei für Tabellenprogramme "
        "(UTF-8, Semikolon); \"-\" schreibt sie auf die Standardausgabe."_s,
        u"DATEI"_s};
    QCommandLineOption importCsv{
        u"import-csv"_s,
        u"Übernimmt die Verträge einer CSV-Datei, die noch nicht vorhanden sind, und meldet, was "
        "übernommen, übersprungen oder nicht lesbar war. Nicht, während Kalvenor läuft."_s,
        u"DATEI"_s};
    QCommandLineOption importStatement{
        u"import-statement"_s,
        u"Liest einen Kontoauszug (camt.053, MT940 oder CSV der Bank), trägt die sicher "
        "zugeordneten Zahlungen in die Vertragsakten ein und meldet je Fund eine Zeile: "
        "Abbuchung nach Vertragsende, Preisänderung, Vorschlag, Zuordnung prüfen. Nicht, "
        "während Kalvenor läuft."_s,
        u"DATEI"_s};
    QCommandLineOption history{
        u"history"_s,
        u"Zeigt den Stand eines Vertrags und seinen Verlauf, neueste Einträge zuerst (Datum, "
        "Ereignis, Angaben; durch Tabulatoren getrennt). Der Vertrag wird mit Vertragsnummer, "
        "Unternehmen, einem Teil des Unternehmens, der nur zu einem Vertrag passt (Groß- und "
        "Kleinschreibung egal), oder \"#12\" (der zwölfte Vertrag der Datei) angegeben."_s,
        u"VERTRAG"_s};
    QCommandLineOption showDue{u"show-due"_s,
                               u"Öffnet Kalvenor mit der Liste der fälligen Verträge (ein "
                               "laufendes Kalvenor zeigt sie)."_s};
    QList<QCommandLineOption> windowSystem;

    Options() {
        for (const QString& name : kWindowSystemOptions) {
            QCommandLineOption option(name, QString(), u"WERT"_s);
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            windowSystem.append(option);
        }
    }

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(
            u"Kalvenor behält Ihre Verträge und deren Kündigungstermine im Blick.\n"
            "Ohne Option öffnet sich das Programmfenster."_s);
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, due, days, exportIcs, notify, costs, exportCsv, importCsv,
                           importStatement, history, showDue});
        parser.addOptions(windowSystem);
    }
};

} // namespace

namespace CommandLine {

QString helpText() {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    return parser.helpText();
}

Parsed parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    if (!parser.parse(arguments))
        return {std::nullopt, parser.errorText()};
    if (!parser.positionalArguments().isEmpty()) {
        return {std::nullopt,
                u"Unerwartetes Argument: %1"_s.arg(parser.positionalArguments().constFirst())};
    }

    Request request;
    int actions = 0;
    const auto take = [&](const QCommandLineOption& option, Action action) {
        if (parser.isSet(option)) {
            request.action = action;
            ++actions;
        }
    };
    take(options.due, Action::Due);
    take(options.exportIcs, Action::ExportIcs);
    take(options.notify, Action::Notify);
    take(options.costs, Action::Costs);
    take(options.exportCsv, Action::ExportCsv);
    take(options.importCsv, Action::ImportCsv);
    take(options.importStatement, Action::ImportStatement);
    take(options.history, Action::History);
    take(options.showDue, Action::ShowDue);
    take(options.version, Action::Version);
    take(options.help, Action::Help);
    if (actions > 1 && request.action != Action::Help)
        return {std::nullopt, u"Bitte nur eine dieser Optionen angeben: --due, --export-ics, "
                              "--notify, --costs, --export-csv, --import-csv, "
                              "--import-statement, --history, "
                              "--show-due, --version."_s};

    if (parser.isSet(options.days)) {
        bool ok = false;
        const int days = parser.value(options.days).toInt(&ok, 10);
        if (!ok || days < 0 || days > ReminderSettings::kMaxDays) {
            return {std::nullopt, u"--days erwartet eine ganze Zahl von 0 bis %1, nicht \"%2\"."_s
                                      .arg(ReminderSettings::kMaxDays)
                                      .arg(parser.value(options.days))};
        }
        if (request.action != Action::Due && request.action != Action::Notify &&
            request.action != Action::Help)
            return {std::nullopt, u"--days gilt nur mit --due oder --notify."_s};
        request.days = days;
    }
    for (const auto& [option, action] :
         {std::pair{&options.exportIcs, Action::ExportIcs},
          std::pair{&options.exportCsv, Action::ExportCsv},
          std::pair{&options.importCsv, Action::ImportCsv},
          std::pair{&options.importStatement, Action::ImportStatement}}) {
        if (request.action != action)
            continue;
        request.file = parser.value(*option);
        if (request.file.isEmpty())
            return {std::nullopt,
                    u"--%1 erwartet einen Dateinamen."_s.arg(option->names().first())};
    }
    if (request.action == Action::History) {
        request.contract = parser.value(options.history).trimmed();
        if (request.contract.isEmpty())
            return {std::nullopt, u"--history erwartet einen Vertrag."_s};
    }
    return {request, QString()};
}

void nameProgram() {
    QCoreApplication::setApplicationName(u"kalvenor"_s);
    // No application display name: Qt would add it to every window caption ("Datum — Kalvenor").
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVENOR_VERSION));
}

void installGermanQtTexts(QTranslator& texts) {
    if (texts.load(u"qtbase_de"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&texts);
}

void printUsageError(const QString& error) {
    std::fprintf(stderr, "kalvenor: %s\nAufruf ansehen mit: kalvenor --help\n",
                 error.toLocal8Bit().constData());
}

} // namespace CommandLine
