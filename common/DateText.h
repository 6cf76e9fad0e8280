#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Every date the program writes into a text or reads from one. Three forms: the desktop's on
// screen (the locale's numeric short date with a four-digit year; the contract file keeps it
// too), a fixed "dd.MM.yyyy" for what scripts and other programs read (the CSV, the command
// line), and ISO "yyyy-MM-dd" in the program's own stores. Only the screen form follows the
// locale.
namespace DateText {

enum class Form { Screen, Fixed, Stored };

inline constexpr QStringView kFixedFormat = u"dd.MM.yyyy";

// The date in a form; empty for an invalid date.
QString text(QDate date, Form form);

// For example "dd.MM.yyyy" for German; "dd.MM.yyyy" too where the locale has no numeric form.
QString shortDateFormat(const QLocale& locale = QLocale());
QString format(QDate date, const QLocale& locale = QLocale());
// Accepts one- or two-digit day and month; a two-digit year lies within 50 years of `today`.
// Where the locale's separator is not '.', the German form d.M.yyyy is read too (a contract file
// from a German desktop). Returns an invalid date for anything else.
QDate parse(QStringView text, QDate today, const QLocale& locale = QLocale());

// "dd.MM.yyyy" exactly, the fixed form; invalid for anything else. Read by hand: cheap for many
// dates.
QDate parseFixed(QStringView text);
// "yyyy-MM-dd" exactly, the stored form (and the way spreadsheets write dates); invalid for
// anything else.
QDate parseStored(QStringView text);

// The same reading for many dates: the locale's order and separator are looked up once.
class Reader {
  public:
    explicit Reader(QDate today, const QLocale& locale = QLocale());
    QDate operator()(QStringView text) const;
    // Only a text exactly as `format` writes it (every digit there, the same separators):
    // cheaper than reading it, for the many dates of a file that already stand so.
    QDate exact(QStringView text) const;

  private:
    QDate read(QStringView text, const QChar (&order)[3], QChar separator) const;

    QDate m_today;
    QString m_format;
    QChar m_order[3];
    QChar m_separator;
};

} // namespace DateText
