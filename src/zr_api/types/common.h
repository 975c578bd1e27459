#pragma once

#include <cstdint>
#include <string>

#include "zr_core/orders.h"

namespace zr_api {

using namespace zr_base::describing;
using zr_core::Branch;
using zr_core::OrderKind;

}  // namespace zr_api
