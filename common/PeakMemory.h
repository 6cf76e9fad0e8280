#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdio>

// Prints the process's peak resident memory (VmHWM, kept per process image, unlike the rusage of
// a child) as "peak-kB N", for the benchmarks that start a program and read it. Header-only: the
// benchmark's minimal reference program includes it without linking the program's libraries.
inline void printPeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("peak-kB %s\n", line.mid(6).trimmed().split(' ').first().constData());
    }
    std::fflush(stdout);
}
