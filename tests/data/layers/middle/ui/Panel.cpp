#include "middle/Middle.h"
#include "top/Top.h"
