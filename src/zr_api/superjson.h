#pragma once

#include "zr_base/json.h"

/// The envelope around every input, result and error of a procedure.
namespace zr_api::superjson {

zr_base::Json envelope(zr_base::Json input);
/// For a procedure without input.
zr_base::Json undefined_input();
/// The value, with its "undefined", "bigint" and "number" annotations applied; others are passed over.
zr_base::Result<zr_base::Json> decode(zr_base::Json envelope);

}  // namespace zr_api::superjson
