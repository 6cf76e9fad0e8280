#pragma once

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh folder per test, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    QString path(const QString& name = {}) const;
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

  private:
    QTemporaryDir m_dir;
};

QByteArray readWholeFile(const QString& path);
void writeWholeFile(const QString& path, const QByteArray& bytes);
// The permission bits of a file, as `ls -l` shows them.
int fileMode(const QString& path);

class QProcessEnvironment;
// The environment of the real program started over `home` as its home folder: its data,
// config, state, cache and runtime folders all below it, none shared with a program of another test.
QProcessEnvironment programEnvironment(const TempFolder& home);
// Waits until the real program started over `home` owns its data folder and listens for later
// starts; false after `milliseconds`.
bool waitForProgramWindow(const TempFolder& home, int milliseconds = 20000);
