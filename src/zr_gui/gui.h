#pragma once

// All that a screen needs of this layer.
#include "zr_gui/element.h"
#include "zr_gui/request.h"
#include "zr_gui/task.h"
