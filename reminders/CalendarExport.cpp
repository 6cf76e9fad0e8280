#include "reminders/CalendarExport.h"

#include "lifecycle/CancellationCourse.h"
#include "model/YearRoll.h"

#include "common/DateText.h"
#include "common/LoadableModule.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"
#include "reminders/CalendarWriter.h"
#include "reminders/DueContracts.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// libical takes C strings: a NUL inside a field would cut it short.
QByteArray utf8(QString text) {
    text.replace(QChar(0), u' ');
    return text.toUtf8();
}

// Days in the events' texts keep one form whatever the desktop: the file is read elsewhere.
QString fixedDay(QDate day) {
    return DateText::text(day, DateText::Form::Fixed);
}

QString noticeText(const QString& notice) {
    const std::optional<int> days = DeadlineRules::parseDays(notice);
    if (!days)
        return notice;
    return *days == 1 ? u"1 Tag"_s : u"%1 Tage"_s.arg(*days);
}

// One line per field the contract has: number, end, notice period, phone, mail, web.
QString description(const ContractRecord& record) {
    QStringList lines;
    lines.reserve(6);
    const auto add = [&](const QString& caption, const QString& value) {
        if (!value.isEmpty())
            lines.append(caption + value);
    };
    const auto field = [&](ContractField f) { return ControlFreeLine(TrimText(record[f])); };
    add(u"Vertragsnummer: "_s, field(ContractField::ContractNo));
    add(u"Vertragsende: "_s, field(ContractField::EndDate));
    add(u"Kündigungsfrist: "_s, noticeText(field(ContractField::NoticeDays)));
    add(u"Telefon: "_s, field(ContractField::Phone));
    add(u"E-Mail: "_s, field(ContractField::Email));
    add(u"Web: "_s, field(ContractField::Web));
    return lines.join(u'\n');
}

} // namespace

std::unique_ptr<CalendarWriter> CalendarWriter::make(const QDateTime& stamp,
                                                     const QList<int>& alarmDays) {
    static const auto make =
        LoadableModule::entryOf<MakeCalendarWriter>("calendar", kMakeCalendarWriter);
    return std::unique_ptr<CalendarWriter>(make(stamp, alarmDays));
}

namespace CalendarExport {

QString eventUid(const ContractIdentity& identity) {
    const QByteArray key = (identity.company + u'\x1f' + identity.contractNo).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return u"%1-%2@kalvenor"_s.arg(QString::fromLatin1(hash.left(32))).arg(identity.ordinal);
}

QString specialRightUid(const ContractIdentity& identity, QDate letterDate) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-preis-"_s + letterDate.toString(u"yyyyMMdd"_s));
}

QString insuranceYearUid(const ContractIdentity& identity, QDate yearEnd) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'),
                      u"-versicherungsjahr-"_s + yearEnd.toString(u"yyyyMMdd"_s));
}

QString trialUid(const ContractIdentity& identity) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-probezeit"_s);
}

QString withdrawalUid(const ContractIdentity& identity) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-widerruf"_s);
}

QString followUpUid(const ContractIdentity& identity) {
    QString uid = eventUid(identity);
    return uid.insert(uid.indexOf(u'@'), u"-bestaetigung"_s);
}

QByteArray calendarText(const LineStore& lines, const Request& request) {
    // Each event is written and freed on its own, between the calendar's head and its end: the
    // whole calendar never stands in memory twice, as tree and as text.
    const std::unique_ptr<CalendarWriter> writer =
        CalendarWriter::make(request.stamp, request.alarmDays);
    const QByteArray head = writer->head();
    const QByteArray end = "END:VCALENDAR\r\n";
    QByteArray text;
    text.reserve(head.size() + lines.count() * 640); // about what an event with two alarms takes
    text += head;
    const DateText::Reader readDate(request.today);
    ContractIdentities identities;
    Reminders::LawOfContracts lawOf(request.law, request.today);
    for (qsizetype i = 0; i < lines.count(); ++i) {
        ContractRecord record = ContractRecord::fromLine(lines.line(i));
        const QString company = TrimText(record[ContractField::Company]);
        const QString contractNo = TrimText(record[ContractField::ContractNo]);
        const ContractIdentity identity = identities.next(company, contractNo);
        const auto stored = request.law.constFind(identity.key());
        const ContractLaw::Facts* facts = stored == request.law.cend() ? nullptr : &*stored;
        if (facts && !facts->course.isEmpty()) {
            // A cancelled contract has only its follow-up left: the day to ask the provider
            // for the confirmation that has not come.
            const ContractLife::State state = ContractLife::stateOf(facts->course, request.today);
            if (!state.runs()) {
                const QDate day = ContractLife::followUpDay(state, record, *facts);
                if (day.isValid()) {
                    const QByteArray summary =
                        utf8(ControlFreeLine(u"Kündigungsbestätigung fehlt: %1 – %2"_s.arg(
                            TrimText(record[ContractField::ContractType]), company)));
                    const QString details = u"Kündigung versendet am %1 – ohne Bestätigung "
                                            "kündigen Sie erneut auf einem anderen Weg.\n"_s.arg(
                                                fixedDay(state.sentOn)) +
                                            description(record);
                    // A day that has passed is still to be acted on: it stands on today,
                    // without the alarms a calendar would fire as missed.
                    writer->appendEvent(text, utf8(followUpUid(identity)),
                                        std::max(day, request.today), summary, utf8(details),
                                        day >= request.today);
                }
                continue;
            }
        }
        if (request.autoExtend)
            rollToThisYear(record, request.today);
        const QString type = TrimText(record[ContractField::ContractType]);
        if (facts) {
            // The last day to withdraw, while the period runs.
            if (const auto withdrawal =
                    ContractLaw::withdrawalRight(*facts, record[ContractField::ContractType]);
                withdrawal && withdrawal->lastDay >= request.today) {
                const QByteArray summary = utf8(
                    ControlFreeLine(u"Widerrufsfrist endet: %1 – %2"_s.arg(type, company)));
                writer->appendEvent(text, utf8(withdrawalUid(identity)), withdrawal->lastDay,
                                    summary,
                                    utf8(withdrawal->ruleText() + u'\n' + description(record)),
                                    true);
            }
        }
        bool anyTimeOnly = false;
        if (const auto law = lawOf.assess(record, facts)) {
            anyTimeOnly = law->anyTimeInsteadOfContract() != nullptr;
            for (const ContractLaw::Deadline& deadline : law->deadlines) {
                if (deadline.kind == ContractLaw::Deadline::Kind::Trial) {
                    // The day to act by before a free trial turns into a paid contract.
                    const QByteArray summary =
                        utf8(ControlFreeLine(u"Probezeit endet: %1 – %2"_s.arg(type, company)));
                    const QString details = deadline.ruleText() +
                                            u"\nEingang beim Anbieter spätestens: "_s +
                                            fixedDay(deadline.lastReceipt) + u'\n' +
                                            description(record);
                    writer->appendEvent(text, utf8(trialUid(identity)), deadline.actBy(), summary,
                                        utf8(details), deadline.actBy() >= request.today);
                    continue;
                }
                const bool priceRight = deadline.kind == ContractLaw::Deadline::Kind::PriceChange;
                if (!priceRight && deadline.kind != ContractLaw::Deadline::Kind::InsuranceYear)
                    continue;
                const QString heading = priceRight
                                            ? u"Sonderkündigung nach Preisänderung"_s
                                            : u"Kündigung zum Ende des Versicherungsjahres"_s;
                const QByteArray summary = utf8(ControlFreeLine(u"%1: %2 – %3"_s.arg(
                    heading, TrimText(record[ContractField::ContractType]), company)));
                QString details = deadline.ruleText() + u'\n';
                if (!priceRight)
                    details += u"Ende des Versicherungsjahres: "_s +
                               fixedDay(deadline.earliestEnd) + u'\n';
                details += u"Eingang beim Anbieter spätestens: "_s +
                           fixedDay(deadline.lastReceipt) + u'\n' + description(record);
                const QString uid = priceRight ? specialRightUid(identity, deadline.priceLetter)
                                               : insuranceYearUid(identity, deadline.earliestEnd);
                writer->appendEvent(text, utf8(uid), deadline.actBy(), summary, utf8(details),
                                    deadline.actBy() >= request.today);
            }
        }
        const QDate cancel = readDate(TrimText(record[ContractField::CancelDate]));
        // Cancellable any time by its confirmed form: no Kündigungstermin to be reminded of.
        if (!cancel.isValid() || anyTimeOnly)
            continue;

        const QByteArray summary = utf8(ControlFreeLine(u"Kündigungstermin: %1 – %2"_s.arg(
            TrimText(record[ContractField::ContractType]), company)));
        // A past event gets no alarm: calendars would fire it at once as missed.
        writer->appendEvent(text, utf8(eventUid(identity)), cancel, summary,
                            utf8(description(record)), cancel >= request.today);
    }
    text += end;
    return text;
}

} // namespace CalendarExport
