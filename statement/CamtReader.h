#pragma once

#include "statement/Booking.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Bank statements in ISO 20022 XML (camt.053, "BankToCustomerStatement") in the versions German
// banks deliver: 001.02, 001.04 and 001.08, the version read from the document's namespace.
// Only booked entries count; an entry with several transaction details (a batch) gives one
// booking per detail.
namespace CamtReader {

// Whether the bytes look like an XML document at all (after a byte-order mark and blanks).
bool looksLikeXml(const QByteArray& bytes);

struct Result {
    QList<Booking> bookings;
    qsizetype notBooked = 0; // entries pending or otherwise not booked, left out
    bool isCamt = false;     // the root is a camt.053 document (of any version)
    QString error;           // German; empty when read
};
Result read(const QByteArray& bytes);

} // namespace CamtReader
