#include "reminders/ReminderNotice.h"

#include "common/DateText.h"
#include "common/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace {

QString markupEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

} // namespace

ReminderNotice ReminderNotice::forContracts(const QList<Reminders::DueContract>& due,
                                            qsizetype withoutDate,
                                            const QList<Reminders::DueContract>& followUps) {
    ReminderNotice notice;
    QStringList counts;
    if (!due.isEmpty() || followUps.isEmpty())
        counts.append(due.size() == 1 ? u"1 Vertrag ist zu kündigen"_s
                                      : u"%1 Verträge sind zu kündigen"_s.arg(due.size()));
    if (!followUps.isEmpty())
        counts.append(followUps.size() == 1
                          ? u"1 Kündigung ohne Bestätigung"_s
                          : u"%1 Kündigungen ohne Bestätigung"_s.arg(followUps.size()));
    notice.title = u"Kalvenor: "_s + counts.join(u", "_s);
    QStringList lines;
    for (qsizetype i = 0; i < due.size() && i < kListed; ++i) {
        const Reminders::DueContract& c = due[i];
        QString line = u"%1  %2 – %3"_s.arg(DateText::format(c.cancelDate), SingleLineCell(c.type),
                                            SingleLineCell(c.company));
        if (c.entry == Reminders::DueContract::Entry::SpecialRight)
            line += u" (Sonderkündigung nach Preisänderung)"_s;
        else if (c.entry == Reminders::DueContract::Entry::InsuranceYear)
            line += u" (Ende des Versicherungsjahres %1)"_s.arg(DateText::format(c.earliestEnd));
        else if (c.entry == Reminders::DueContract::Entry::LawDate)
            line += u" ("_s + c.lawText() + u')';
        if (c.late)
            line += u" (verspätet)"_s;
        lines.append(markupEscaped(line));
    }
    if (due.size() > kListed)
        lines.append(u"und %1 weitere"_s.arg(due.size() - kListed));
    for (qsizetype i = 0; i < followUps.size() && i < kListed; ++i) {
        const Reminders::DueContract& c = followUps[i];
        lines.append(markupEscaped(u"Bestätigung fehlt: %1 – %2 (%3)"_s.arg(
            SingleLineCell(c.type), SingleLineCell(c.company), c.followUpText())));
    }
    if (followUps.size() > kListed)
        lines.append(u"und %1 weitere ohne Bestätigung"_s.arg(followUps.size() - kListed));
    if (withoutDate > 0)
        lines.append(withoutDate == 1 ? u"1 Vertrag ohne gültigen Kündigungstermin"_s
                                      : u"%1 Verträge ohne gültigen Kündigungstermin"_s.arg(
                                            GermanCount(withoutDate)));
    notice.body = lines.join(u'\n');
    return notice;
}
