#pragma once

// What `kalvenor` decides before anything else is loaded: whether its arguments open the
// windows. Plain C++: the launcher links no library
// but the C++ runtime, so that neither kind of start pays for the other's libraries.
namespace LaunchChoice {

// Qt's own window options, which take a value ("-platform offscreen").
inline constexpr const char* kWindowSystemOptions[] = {"platform", "style", "display",
                                                       "qwindowgeometry", "qwindowtitle"};

// True when every argument after the program's name belongs to the windows: none at all,
// --show-due, or one of Qt's window options with its value.
bool opensWindow(int argc, const char* const* argv);

} // namespace LaunchChoice
