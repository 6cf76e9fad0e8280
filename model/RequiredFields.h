#pragma once

#include "model/ContractRecord.h"

#include <QStringList>

// A contract is stored only with a company and an e-mail address: the names of those it lacks,
// as the user reads them ("Unternehmen", "E-Mail"), in field order; empty when it is complete.
QStringList missingRequiredFields(const ContractRecord& record);
