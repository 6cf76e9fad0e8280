#include "commandline/LaunchChoice.h"

#include <climits>
#include <string_view>
#include <unistd.h>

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
        if (!windowSystem)
            return false;
        ++i; // its value
    }
    return true;
}

std::string programBeside(const std::string& name, const std::string& installedPlace) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string running(self, size_t(length));
    const std::string folder = running.substr(0, running.rfind('/'));
    for (const std::string& candidate :
         {folder + '/' + name, folder + '/' + installedPlace + '/' + name}) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace LaunchChoice
