#pragma once

#include "zr_ui/kit/badges.h"
#include "zr_ui/kit/blocks.h"
#include "zr_ui/kit/buttons.h"
#include "zr_ui/kit/fields.h"
#include "zr_ui/kit/figures.h"
#include "zr_ui/kit/filters.h"
#include "zr_ui/kit/modal.h"
#include "zr_ui/kit/navigation.h"
