#include "app/ProgramData.h"

#include "common/ProgramConfig.h"

ProgramData::ProgramData(AppPaths paths)
    : m_paths(std::move(paths)), m_cipherKey(ProgramConfig(m_paths.configFile).cipherKey()),
      m_settings(m_paths.settingsFile(), m_cipherKey), m_extras(m_paths.extrasFile()),
      m_contracts(m_paths.contractFile()) {}
