#pragma once

#include "common/DateText.h"
#include "model/ContractEvent.h"

#include <QDate>
#include <QString>

// Events as the version-1 history store keeps them: the kind as its German text, and the
// details as German prose. This is the one place that reads and writes that prose.
//
// What is written: the kind's text, and the event's facts (factsText() with days as
// dd.MM.yyyy) with the note on a line of its own below them; a kind without facts keeps the
// note alone.
//
// What is read: a known kind's text gives its kind, any other text EventKind::Unknown with the
// text kept as it was found. The prose is read part by part; days in the form of the current
// locale (the program's date rule), then dd.MM.yyyy, then ISO 8601. What is read is kept in the
// typed fields; a text that is not read in full (a day in another locale's form, a way or an
// amount this program does not know, a text the user wrote) is kept whole as the note, so that
// nothing is ever lost.
namespace LegacyEventText {

struct Row {
    QString kind;
    QString details;
};

Row write(const ContractEvent& event);

class Reader {
  public:
    // `today` decides the century of a two-digit year.
    explicit Reader(QDate today = QDate::currentDate(), const QLocale& locale = QLocale());
    // The event of a row; `day` is the row's ISO day.
    ContractEvent operator()(qint64 id, QStringView day, const QString& kind,
                             const QString& details, const QString& document) const;
    // A day as a version-1 text may hold it; invalid for anything else.
    QDate dayOf(QStringView text) const;

  private:
    DateText::Reader m_locale;
};

} // namespace LegacyEventText
