#pragma once

#include "statement/Booking.h"

#include <QList>
#include <QString>

// Bank statements in SWIFT MT940 as German banks write them: a booking per `:61:` line, its
// details in the following `:86:` field with the German sub-fields (`?20`–`?29` the purpose,
// structured by `EREF+`, `MREF+`, `CRED+`, `SVWZ+`; `?31` the IBAN, `?32`/`?33` the name).
namespace Mt940Reader {

// Whether the text is a statement of this kind: a `:20:` and a `:61:` field at line starts.
bool looksLikeMt940(QStringView text);

struct Result {
    QList<Booking> bookings;
    QString error; // German; empty when read
};
Result read(QStringView text);

// The German field 86 read into `booking` (name, IBAN, references, purpose).
void readDetails(QStringView field86, Booking& booking);

} // namespace Mt940Reader
