#pragma once

#include <QString>

// The program's executables. `kalvenor` is the command that users, the desktop, autostart and
// the timer start; it hands over to the window program or to the command-line program. In a
// build folder all lie side by side; installed, the two it hands over to lie in the libexec
// folder.
namespace ProgramFiles {

QString runningProgram();
// `kalvenor`, as seen from the window or the command-line program.
QString command();

} // namespace ProgramFiles
