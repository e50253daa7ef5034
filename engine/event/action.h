// Action lives in engine/core/action.h (the trace and the events both pass it); this header
// stays only for engine/tween until its include moves there too.
#pragma once

#include "engine/core/action.h"
