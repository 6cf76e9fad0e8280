#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates as the user sees and types them: the locale's numeric short date with a four-digit year.
namespace DateText {

// For example "dd.MM.yyyy" for German; "dd.MM.yyyy" too where the locale has no numeric form.
QString shortDateFormat(const QLocale& locale = QLocale());
QString format(QDate date, const QLocale& locale = QLocale());
// Accepts one- or two-digit day and month; a two-digit year lies within 50 years of `today`.
// Where the locale's separator is not '.', the German form d.M.yyyy is read too (a contract file
// from a German desktop). Returns an invalid date for anything else.
QDate parse(QStringView text, QDate today, const QLocale& locale = QLocale());

// "dd.MM.yyyy" exactly, the fixed form of texts that do not follow the desktop (the CSV, what the
// stores keep); invalid for anything else. Read by hand: cheap for many dates.
QDate parseFixed(QStringView text);

// The same reading for many dates: the locale's order and separator are looked up once.
class Reader {
  public:
    explicit Reader(QDate today, const QLocale& locale = QLocale());
    QDate operator()(QStringView text) const;

  private:
    QDate read(QStringView text, const QChar (&order)[3], QChar separator) const;

    QDate m_today;
    QChar m_order[3];
    QChar m_separator;
};

} // namespace DateText
