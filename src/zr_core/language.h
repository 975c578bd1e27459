#pragma once

#include "zr_base/describe.h"

namespace zr_core {

using namespace zr_base::describing;

enum class Language { PtBr, En, Es };
constexpr auto describe(Tag<Language>) { return enumeration("pt-BR", "en", "es"); }

/// In any case; an unknown code is Portuguese.
Language parse_language(std::string_view code);

}  // namespace zr_core
