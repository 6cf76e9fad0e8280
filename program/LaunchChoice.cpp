#include "program/LaunchChoice.h"

#include <string_view>

namespace LaunchChoice {

bool opensWindow(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--show-due")
            continue;
        std::string_view name = argument;
        while (!name.empty() && name.front() == '-')
            name.remove_prefix(1);
        bool windowSystem = false;
        for (const char* option : kWindowSystemOptions)
            windowSystem = windowSystem || (name == option && name.size() < argument.size());
        if (!windowSystem || i + 1 >= argc) // its value missing: a usage error for the parser
            return false;
        ++i; // its value
    }
    return true;
}

} // namespace LaunchChoice
