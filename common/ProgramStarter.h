#pragma once

#include <QString>
#include <QStringList>

// Starting another program: an argument list, never through a shell. The window program reaches
// it through its desktop seam, the command line directly; tests record the requests instead.
class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// The real one: a detached process that outlives this one.
class DetachedProgramStarter final : public ProgramStarter {
  public:
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
