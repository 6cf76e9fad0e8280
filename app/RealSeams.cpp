#include "app/RealSeams.h"

RealSeams::RealSeams(const Clock* clock) : m_clock(clock), m_input(createSyntheticInput()) {}
