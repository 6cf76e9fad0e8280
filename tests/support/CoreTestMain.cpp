#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Core tests: German dates, no window. Widget tests link their own main instead.
int main(int argc, char** argv) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
