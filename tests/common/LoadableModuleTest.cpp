#include "common/LoadableModule.h"
#include "reminders/CalendarWriter.h"

#include <gtest/gtest.h>

namespace {

// A test program of the build finds the modules the build put beside the programs.
TEST(LoadableModule, TheBuildsModulesAreFoundFromItsTestFolder) {
    const QFunctionPointer make = LoadableModule::entry("calendar", kMakeCalendarWriter);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(LoadableModule::entry("calendar", kMakeCalendarWriter), make);
}

// An install that lacks a module, or a module that lacks an entry, ends the program with a
// message that names what is missing.
TEST(LoadableModuleDeathTest, WhatIsMissingEndsTheProgramAndIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LoadableModule::entry("fehlt", "kalvenorMake"), "libkalvenor-fehlt\\.so");
    EXPECT_DEATH(LoadableModule::entry("calendar", "kalvenorFehlt"), "kalvenorFehlt");
}

} // namespace
