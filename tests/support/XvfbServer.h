#pragma once

#include <QByteArray>
#include <QProcess>

// A private X server for tests of synthetic input: started on a free display number, stopped
// when the object goes.
class XvfbServer {
  public:
    ~XvfbServer();
    bool start();
    QByteArray display() const { return m_display; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

  private:
    QProcess m_process;
    QByteArray m_display;
};
