#pragma once

#include <QDate>
#include <QStringList>
#include <QVector>

// The rows of the contract list from the contract lines: an empty first cell, the 1-based
// position in the file, contract type, cancellation date and company, each as stored.
// With `dueOnly`, only contracts whose cancellation date is today or earlier.
QVector<QStringList> contractRows(const QStringList& lines, bool dueOnly, QDate today);
