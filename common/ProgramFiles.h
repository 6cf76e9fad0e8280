#pragma once

#include <QString>

// The program's two executables. `kalvenor` is the command that users, the desktop, autostart
// and the timer start; the command-line options run in it, and for the windows it hands over to
// the window program, so that a window-less run loads none of the window libraries. In a build
// folder both lie side by side; installed, the window program lies in the libexec folder.
namespace ProgramFiles {

QString runningProgram();
// `kalvenor`, as seen from whichever of the two runs.
QString command();
// The window program, as seen from `kalvenor`; empty when it cannot be found.
QString windowProgram();

} // namespace ProgramFiles
