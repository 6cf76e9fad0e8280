#pragma once

#include "model/ContractRecord.h"

#include <QDate>

// The automatic extension as the main window applies it to a contract it shows: when the end
// date lies in a past year, that year becomes this year in the start and end dates, and the
// cancellation date is calculated anew where end and notice period can be read. Returns true
// when the record changed.
bool rollToThisYear(ContractRecord& record, QDate today);
