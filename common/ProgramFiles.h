#pragma once

#include <string>

// The program's executables. `kalvenor` is the command that users, the desktop, autostart and
// the timer start; it hands over to the window program or to the command-line program. In a
// build folder all lie side by side; installed, the two it hands over to lie in the libexec
// folder. Plain C++: the launcher uses it before any library but the C++ runtime is loaded.
namespace ProgramFiles {

// The program `name` beside the running one (a build folder) or at `installedPlace`, a folder
// relative to the running one's; empty when neither is there.
std::string beside(const std::string& name, const std::string& installedPlace);

// `kalvenor`, as seen from the window or the command-line program; "kalvenor" (the search path)
// when it is not where it belongs.
std::string command();

} // namespace ProgramFiles
