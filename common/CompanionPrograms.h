#pragma once

#include <QString>

// The programs that come with Kalvenor and are started from the main window.
namespace CompanionPrograms {

// The calculator beside the program, else the desktop's own; empty when there is none.
QString calculator(const QString& programDir);
// The energy-cost program beside the program; empty when it is missing.
QString energyCosts(const QString& programDir);

} // namespace CompanionPrograms
