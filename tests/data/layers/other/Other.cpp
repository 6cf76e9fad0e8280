#include "bottom/Base.h"
#include "middle/Middle.h"
