#pragma once

#include "common/LineStore.h"
#include "lifecycle/ContractStates.h"

#include <QDate>
#include <QStringList>
#include <QVector>

// The rows of the contract list from the contract lines: an empty first cell, the 1-based
// position in the file, contract type, cancellation date and company, each as stored.
// With `dueOnly`, only contracts whose cancellation date is today or earlier and that run (not
// cancelled or ended by `states`).
// Only the fields shown are cut from each line, and the dates are read with the locale looked up
// once.
QVector<QStringList> contractRows(const LineStore& lines, bool dueOnly, QDate today,
                                  const ContractLife::StatesByIndex& states = {});
QVector<QStringList> contractRows(const QStringList& lines, bool dueOnly, QDate today,
                                  const ContractLife::StatesByIndex& states = {});
