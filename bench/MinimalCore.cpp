// The reference of the command-line benchmark: a program that starts Qt Core's application
// object and ends.

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
