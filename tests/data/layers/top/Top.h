#pragma once
#include "middle/Middle.h"
#include "generated/NotInTheTree.h"
