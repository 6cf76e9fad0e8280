// Any file offered for import: no crash, no hang; and whatever the reader takes in, a contract
// line made of it reads back as the same fields.
#include "csv/CsvExchange.h"
#include "model/ContractRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CsvExchange::ReadFile read = CsvExchange::readBytes(bytes);
    if (!read.table)
        return 0;
    const CsvExchange::Plan plan = CsvExchange::plan(*read.table, LineStore(), QDate(2026, 12, 15));
    for (const QString& line : plan.lines) {
        const ContractRecord record = ContractRecord::fromLine(line);
        if (record.toLine() != line)
            __builtin_trap(); // a stored line reads back unchanged
    }
    return 0;
}
