#pragma once

#include "common/LineStore.h"
#include "lifecycle/ContractStates.h"
#include "model/ContractListRow.h"

#include <QDate>
#include <QStringList>
#include <QVector>

// A row per contract line, in file order: its type, cancellation date and company as stored, the
// date read, and whether it runs by `states` (a contract without a state runs).
// Only the fields shown are cut from each line, and the dates are read with the locale looked up
// once.
QVector<ContractListRow> contractRows(const LineStore& lines, QDate today,
                                      const ContractLife::StatesByIndex& states = {});
QVector<ContractListRow> contractRows(const QStringList& lines, QDate today,
                                      const ContractLife::StatesByIndex& states = {});
