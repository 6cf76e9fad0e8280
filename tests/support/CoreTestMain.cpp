#include <QCoreApplication>
#include <QLocale>

#include "support/OwnStateFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

// Core tests: German dates, no window. Widget tests link their own main instead.
//
// Under KALVENOR_TEST_LOCALE (the locale matrix) the tests run in the desktop locale the
// environment names instead, as the program would; a locale that is not installed skips them
// (exit code 77).
int main(int argc, char** argv) {
    if (const char* wanted = std::getenv("KALVENOR_TEST_LOCALE"); wanted && *wanted) {
        // The desktop's locale as a session gives it, to this program and the ones it starts.
        setenv("LC_ALL", wanted, 1);
        setenv("LANG", wanted, 1);
        if (!std::setlocale(LC_ALL, "")) {
            std::fprintf(stderr,
                         "Locale %s is not installed (bash scripts/deps.sh generates it): "
                         "skipped.\n",
                         wanted);
            return 77;
        }
    } else {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    useOwnStateFolder();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
