#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zr_base/result.h"
#include "zr_core/language.h"

namespace zr_desktop::i18n {

using zr_core::Language;

/// What goes in place of "{{name}}": a text, or a whole number without grouping.
struct Argument {
  Argument(std::string_view placeholder, std::string_view text) : name(placeholder), value(text) {}
  Argument(std::string_view placeholder, std::int64_t number) : name(placeholder), value(std::to_string(number)) {}

  std::string name;
  std::string value;
};

using Arguments = std::vector<Argument>;

/// Puts the arguments in, in their order. A placeholder without an argument stays.
std::string interpolate(std::string_view text, const Arguments& arguments);

/// Objects merge key by key; anything else in the overlay replaces what the base has.
nlohmann::json merge(nlohmann::json base, nlohmann::json overlay);

/// The language's texts in assets/locales: the desktop overlay merged over the base.
zr_base::Result<nlohmann::json> load_language(Language language);

/// The texts of one language by dotted key. Immutable and cheap to copy. A key that the language lacks is looked up in
/// English, and one that both lack shows as itself.
class Translations {
 public:
  static zr_base::Result<Translations> load(Language language);

  /// As `load`, but ends the program when that fails, which only a broken build does.
  explicit Translations(Language language = Language::PtBr);
  Translations(Language language, const nlohmann::json& tree);

  /// Starts reading a language's texts on a thread of its own, which the next `Translations` of that language takes:
  /// a start reads them while the window is made.
  static void read_ahead(Language language);

  Language language() const { return language_; }

  std::optional<std::string_view> lookup(std::string_view key) const;
  bool has(std::string_view key) const { return lookup(key).has_value(); }

  std::string t(std::string_view key) const;
  std::string t_with(std::string_view key, const Arguments& arguments) const;

  /// The text of `key` + "_one" or "_other", else of `key`, with "count" as the first argument, grouped as the
  /// language groups a number's thousands.
  std::string plural(std::string_view key, std::int64_t count, const Arguments& arguments = {}) const;

  /// Lets a view write `t("nav.orders")` and `t("login.hello", {{"name", name}})`.
  std::string operator()(std::string_view key) const { return t(key); }
  std::string operator()(std::string_view key, const Arguments& arguments) const { return t_with(key, arguments); }

 private:
  class Index;

  static const Index& english();
  static std::shared_ptr<const Index> index_of(Language language);
  struct ReadAhead;
  static ReadAhead& read_ahead_slot();

  Language language_;
  std::shared_ptr<const Index> chosen_;
};

}  // namespace zr_desktop::i18n
