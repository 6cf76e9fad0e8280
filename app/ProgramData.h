#pragma once

#include "common/AppPaths.h"
#include "model/ContractData.h"
#include "settings/AppSettings.h"
#include "settings/ExtrasSettings.h"

// What one run of the program works on, with windows or without: its paths, its own options
// (the cipher key, read once per run), the settings file, the user's extras and the contracts.
// The windows get it from the program's assembly; a window-less entry opens the same data the
// same way.
class ProgramData {
  public:
    explicit ProgramData(AppPaths paths);

    const AppPaths& paths() const { return m_paths; }
    const QByteArray& cipherKey() const { return m_cipherKey; }
    AppSettings& settings() { return m_settings; }
    ExtrasSettings& extras() { return m_extras; }
    ContractData& contracts() { return m_contracts; }

  private:
    AppPaths m_paths;
    QByteArray m_cipherKey;
    AppSettings m_settings;
    ExtrasSettings m_extras;
    ContractData m_contracts;
};
