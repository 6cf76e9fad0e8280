// `kalvenor`: becomes the window program or the command-line program, with the same arguments
// and the same process, before any library beyond the C++ runtime is loaded.

#include "common/ProgramFiles.h"
#include "program/LaunchChoice.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* name = LaunchChoice::opensWindow(argc, argv) ? "kalvenor-window" : "kalvenor-cli";
    const std::string program = ProgramFiles::beside(name, KALVENOR_INSTALLED_PROGRAMS_FROM_BIN);
    if (!program.empty())
        ::execv(program.c_str(), argv);
    std::fprintf(stderr, "kalvenor: %s kann nicht gestartet werden%s.\n", name,
                 program.empty() ? " (nicht gefunden)" : "");
    return 1;
}
