#include "top/Top.h"
#include "bottom/Base.h"
