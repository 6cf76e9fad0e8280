#include "program/StartSequence.h"

#include "common/SafeWrite.h"

#include <QFileInfo>

StartSequence::StartSequence(ProgramData& data, PassGate passGate, ReportError reportError)
    : m_data(data), m_passGate(std::move(passGate)), m_reportError(std::move(reportError)) {}

StartSequence::Outcome StartSequence::run() {
    Outcome outcome;
    ContractBook& contracts = m_data.contracts();
    contracts.setNewRecord(false);
    contracts.setCurrentIndex(0);

    const QString& dataDir = m_data.paths().dataDir;
    if (const FileResult folder = ensureDataFolder(dataDir); !folder) {
        m_reportError(folder);
        return outcome;
    }
    removeSaveLeftovers(dataDir);

    AppSettings& settings = m_data.settings();
    if (const AppSettings::ReadResult read = settings.read(); !read.result) {
        m_reportError(read.result);
        outcome.result = Result::Failed;
        return outcome;
    }
    // The extras hold no secret: one that cannot be read is reported, and the start goes on.
    if (const ExtrasSettings::ReadResult extras = m_data.extras().read(); !extras.result)
        m_reportError(extras.result);
    outcome.mailProgram = settings.mailProgram();
    takeThunderbird(outcome);

    const QString password = settings.loginPassword();
    if (!password.isEmpty() && (!m_passGate || !m_passGate(password))) {
        outcome.result = Result::EndProgram;
        return outcome;
    }

    if (!QFileInfo::exists(contracts.filePath())) {
        contracts.setNewRecord(true);
        return outcome;
    }
    const ContractBook::LoadResult loaded = contracts.load();
    if (!loaded.result)
        m_reportError(loaded.result);
    outcome.contractsRead = loaded.exists && loaded.result;
    return outcome;
}

// A Thunderbird installation becomes the mail program, and the settings file keeps its path.
void StartSequence::takeThunderbird(Outcome& outcome) {
    const QString thunderbird = locateThunderbird(m_data.paths().thunderbirdPlaces);
    if (thunderbird.isEmpty())
        return;
    outcome.mailProgram = thunderbird;
    if (const FileResult written = m_data.settings().saveMailProgram(thunderbird); !written)
        m_reportError(written);
}
