/*
 * Looks up a lower-cased language code, with Portuguese as the fallback.
 */
#include "zr_core/language.h"

#include "zr_base/text.h"

namespace zr_core {

Language parse_language(std::string_view code) {
  return zr_base::enum_named<Language>(zr_base::text::ascii_lower(code)).value_or(Language::PtBr);
}

}  // namespace zr_core
