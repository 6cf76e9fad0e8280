#pragma once

#include "model/ContractRecord.h"

#include <QString>

// The caption of each field as the main window shows it above the field ('*' marks what the
// user should fill in); the caption of the extra field's own caption is "Beschriftung
// Zusatzinfo".
QString fieldCaption(ContractField field);
