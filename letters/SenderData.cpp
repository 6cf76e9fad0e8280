#include "letters/SenderData.h"

#include "common/TextHelpers.h"
#include "settings/ExtrasSettings.h"

using namespace Qt::StringLiterals;

namespace {
const QString kGroup = u"Sender"_s;

// A line of the letter shows a value on one line.
QString oneLine(const QString& value) {
    QString line = TrimText(value);
    line.replace(u"\r\n"_s, u" "_s);
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    return line;
}
} // namespace

SenderData SenderData::read(const ExtrasSettings& extras) {
    return {extras.value(kGroup, u"Name"_s), extras.value(kGroup, u"Street"_s),
            extras.value(kGroup, u"Town"_s), extras.value(kGroup, u"Email"_s),
            extras.value(kGroup, u"Phone"_s)};
}

FileResult SenderData::write(ExtrasSettings& extras) const {
    return extras.setValues(kGroup, {{u"Name"_s, name},
                                     {u"Street"_s, street},
                                     {u"Town"_s, town},
                                     {u"Email"_s, email},
                                     {u"Phone"_s, phone}});
}

QStringList SenderData::missing() const {
    QStringList names;
    if (oneLine(name).isEmpty())
        names.append(u"Name"_s);
    if (oneLine(street).isEmpty())
        names.append(u"Straße und Hausnummer"_s);
    if (oneLine(town).isEmpty())
        names.append(u"PLZ und Ort"_s);
    return names;
}

QString SenderData::returnLine() const {
    QStringList parts;
    for (const QString& value : {name, street, town}) {
        if (const QString line = oneLine(value); !line.isEmpty())
            parts.append(line);
    }
    return parts.join(u" · "_s);
}

QStringList SenderData::letterheadLines() const {
    QStringList lines;
    for (const QString& value : {name, street, town}) {
        if (const QString line = oneLine(value); !line.isEmpty())
            lines.append(line);
    }
    if (const QString line = oneLine(email); !line.isEmpty())
        lines.append(u"E-Mail: "_s + line);
    if (const QString line = oneLine(phone); !line.isEmpty())
        lines.append(u"Telefon: "_s + line);
    return lines;
}
