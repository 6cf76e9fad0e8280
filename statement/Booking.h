#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One booking of a bank statement as the bank wrote it: the day, the amount in cents (never
// negative; the direction says which way), the other party and the references of a SEPA payment.
// Text fields are kept as read (trimmed), at most kMaxField characters each.
struct Booking {
    enum class Direction { Debit, Credit };

    QDate day; // the booking day
    qint64 cents = 0;
    Direction direction = Direction::Debit;
    bool reversal = false; // the bank marked it as the return of an earlier booking
    QString name;          // the payee of a debit, the payer of a credit
    QString iban;
    QString creditorId; // the SEPA creditor id of a direct debit
    QString mandate;
    QString endToEnd;
    QString bankReference;
    QString text; // the remittance text, its parts joined

    bool isDebit() const { return direction == Direction::Debit; }
    bool operator==(const Booking&) const = default;
};

namespace BookingText {

// Longer texts are cut: a statement's fields are short, and a hostile file must not make the
// program hold megabytes per field.
inline constexpr qsizetype kMaxField = 1000;

// An amount as banks write it: digits, then optionally `separator` and one or two cent digits;
// a leading '-' or '+' is read into `negative`. None for anything else (and above 10^13 euros).
std::optional<qint64> parseAmount(QStringView text, QChar separator, bool* negative = nullptr);
// "dd.MM.yyyy" or "dd.MM.yy" (the years 2000 to 2099), or ISO "yyyy-MM-dd".
QDate parseDay(QStringView text);
// Trimmed and cut to kMaxField.
QString field(QStringView text);
// "NOTPROVIDED" and "NONREF" stand for no reference.
QString reference(QStringView text);

} // namespace BookingText
