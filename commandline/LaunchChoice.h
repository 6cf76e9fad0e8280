#pragma once

#include <string>

// What `kalvenor` decides before anything else is loaded: whether its arguments open the
// windows, and where the program that serves them lies. Plain C++: the launcher links no library
// but the C++ runtime, so that neither kind of start pays for the other's libraries.
namespace LaunchChoice {

// Qt's own window options, which take a value ("-platform offscreen").
inline constexpr const char* kWindowSystemOptions[] = {"platform", "style", "display",
                                                       "qwindowgeometry", "qwindowtitle"};

// True when every argument after the program's name belongs to the windows: none at all,
// --show-due, or one of Qt's window options with its value.
bool opensWindow(int argc, const char* const* argv);

// The program `name` beside the running one (a build folder) or at `installedPlace`, a folder
// relative to the running one's; empty when neither is there.
std::string programBeside(const std::string& name, const std::string& installedPlace);

} // namespace LaunchChoice
