#include <QApplication>
#include <QLocale>

#include "support/OwnStateFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery starts this program too, without CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    useOwnStateFolder();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
