#pragma once
#include <QString>
#include "Base.h"
