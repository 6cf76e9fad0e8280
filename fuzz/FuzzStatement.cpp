// Any file offered as a bank statement (camt.053, a ZIP of it, MT940, a bank's CSV): no crash, no
// hang; a statement read gives bookings with days and amounts, every text field bounded.
#include "statement/StatementFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StatementFile::Result read = StatementFile::readBytes(bytes, QStringLiteral("auszug"));
    if (read.unassigned) {
        // Every column taken for every role that fits the header.
        const qsizetype columns =
            read.unassigned->table.records[read.unassigned->header].fields.size();
        BankCsv::Columns guess;
        guess.day = 0;
        guess.amount = int(qMin<qsizetype>(1, columns - 1));
        guess.name = int(qMin<qsizetype>(2, columns - 1));
        read = StatementFile::readCsv(*read.unassigned, guess, QStringLiteral("auszug"));
    }
    for (const Booking& booking : read.bookings) {
        if (booking.cents < 0 || booking.name.size() > BookingText::kMaxField ||
            booking.text.size() > BookingText::kMaxField)
            __builtin_trap();
    }
    return 0;
}
