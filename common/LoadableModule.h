#pragma once

#include <QtGlobal>

// Parts of the program that bring a large library along (libical for the calendar file, libzip
// for backups) are modules, loaded the first time they are used, so that a start loads only the
// libraries its first frame needs. The modules lie beside the window and command-line programs:
// installed in libexec/kalvenor/, in a build folder in app/, where the build's tests, benchmarks
// and tools find them from their sibling folders.
namespace LoadableModule {

// The entry `symbol` of the module `name` (the file libkalvenor-<name>.so). A module that cannot
// be loaded is a broken install: the program ends with a message naming where it looked.
QFunctionPointer entry(const char* name, const char* symbol);

template <typename Function> Function entryOf(const char* name, const char* symbol) {
    return reinterpret_cast<Function>(entry(name, symbol));
}

} // namespace LoadableModule
