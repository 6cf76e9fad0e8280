#include "common/ProgramFiles.h"

#include <climits>
#include <unistd.h>

namespace ProgramFiles {

std::string beside(const std::string& name, const std::string& installedPlace) {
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

std::string command() {
    const std::string found = beside("kalvenor", KALVENOR_BIN_FROM_WINDOW);
    return found.empty() ? std::string("kalvenor") : found;
}

} // namespace ProgramFiles
