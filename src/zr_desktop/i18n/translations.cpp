/*
 * Loads the embedded texts of a language, flattens them into an index by dotted key and answers
 * lookups from it, with English behind it. The constructor by language takes its index from the
 * read-ahead slot when that holds the same language, and otherwise parses on the calling thread.
 * Indexes are shared and constant once built, so copies of a `Translations` point at the same one.
 */
#include "zr_desktop/i18n/translations.h"

#include <array>
#include <cstdlib>
#include <future>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/embedded.h"
#include "zr_base/json.h"
#include "zr_base/text.h"
#include "zr_core/format.h"

namespace zr_desktop::i18n {

using zr_base::Json;
using zr_base::Result;

zr_base::EmbeddedFiles locale_files();

namespace {

// The language's numeric value picks the code, so `codes` must keep the order of the enum.
Result<Json> parse_document(std::string_view folder, Language language) {
  constexpr std::array codes{"pt-BR", "en", "es"};
  const auto name = fmt::format("{}/{}.json", folder, codes[static_cast<std::size_t>(language)]);
  return zr_base::parse_json(zr_base::embedded_bytes(locale_files(), name)).map_error([](const std::string& error) {
    return "the embedded i18n resources do not parse: " + error;
  });
}

Json load_or_exit(Language language) {
  auto tree = load_language(language);
  if (tree) return std::move(*tree);
  fmt::print(stderr, "{}\n", tree.error());
  std::abort();
}

// Portuguese counts zero as singular: 0 takes the `_one` text there and the `_other` text in
// English and Spanish.
bool is_singular(Language language, std::int64_t count) {
  return count == 1 || (count == 0 && language == Language::PtBr);
}

}  // namespace

class Translations::Index {
 public:
  explicit Index(const Json& tree) { add(tree, ""); }

  std::optional<std::string_view> find(std::string_view key) const {
    const auto found = texts_.find(key);
    if (found == texts_.end()) return std::nullopt;
    return found->second;
  }

 private:
  // Being transparent, it lets `find` take a `string_view` without building a string for each
  // lookup.
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };

  // `{"nav": {"orders": "Pedidos"}}` is stored as `nav.orders`. Values that are neither objects
  // nor strings are left out, so looking them up finds nothing.
  void add(const Json& branch, const std::string& prefix) {
    for (const auto& [name, value] : branch.items()) {
      if (value.is_object()) add(value, prefix + name + '.');
      if (value.is_string()) texts_.emplace(prefix + name, value.get<std::string>());
    }
  }

  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

// Arguments are filled in one after another over the whole result, so a later one also replaces
// its placeholder inside a value put in earlier.
std::string interpolate(std::string_view text, const Arguments& arguments) {
  std::string result(text);
  // What fills a place is often the office's or the user's, and is set apart so that it cannot reorder the sentence.
  for (const auto& [name, value] : arguments)
    result = zr_base::text::replace_all(result, "{{" + name + "}}", zr_base::text::isolated(value));
  return result;
}

Json merge(Json base, Json overlay) {
  if (!base.is_object() || !overlay.is_object()) return overlay;
  // A key new to the base is created as null by `base[name]`; null is no object, so the overlay's
  // value is taken whole.
  for (const auto& [name, value] : overlay.items()) base[name] = merge(std::move(base[name]), std::move(value));
  return base;
}

Result<Json> load_language(Language language) {
  auto base = ZR_TRY(parse_document("base", language));
  auto overlay = ZR_TRY(parse_document("desktop", language));
  return merge(std::move(base), std::move(overlay));
}

Result<Translations> Translations::load(Language language) {
  return load_language(language).map([&](const Json& tree) { return Translations(language, tree); });
}

struct Translations::ReadAhead {
  std::mutex mutex;
  std::optional<std::pair<Language, std::future<std::shared_ptr<const Index>>>> reading;
};

Translations::ReadAhead& Translations::read_ahead_slot() {
  static ReadAhead slot;
  return slot;
}

// The slot holds one reading. A new call replaces one not yet taken, and waits for it to finish,
// as destroying a future from `std::async` does.
void Translations::read_ahead(Language language) {
  ReadAhead& slot = read_ahead_slot();
  const std::lock_guard lock(slot.mutex);
  slot.reading.emplace(language, std::async(std::launch::async, [language] {
                         return std::make_shared<const Index>(load_or_exit(language));
                       }));
}

// A reading is handed out once; the slot is then empty, and the next caller parses for itself. A
// reading of another language stays where it is.
std::shared_ptr<const Translations::Index> Translations::index_of(Language language) {
  ReadAhead& slot = read_ahead_slot();
  std::unique_lock lock(slot.mutex);
  if (!slot.reading || slot.reading->first != language) {
    lock.unlock();
    return std::make_shared<const Index>(load_or_exit(language));
  }
  auto reading = std::move(slot.reading->second);
  slot.reading.reset();
  // Released before `get`, which may wait for the parse, so that other callers are not held up
  // behind it.
  lock.unlock();
  return reading.get();
}

Translations::Translations(Language language) : language_(language), chosen_(index_of(language)) {}

Translations::Translations(Language language, const Json& tree)
    : language_(language), chosen_(std::make_shared<const Index>(tree)) {}

// Read at the first miss, so that start-up parses one language only.
const Translations::Index& Translations::english() {
  static const Index index(load_or_exit(Language::En));
  return index;
}

std::optional<std::string_view> Translations::lookup(std::string_view key) const {
  const auto text = chosen_->find(key);
  return text ? text : english().find(key);
}

std::string Translations::t(std::string_view key) const { return std::string(lookup(key).value_or(key)); }

std::string Translations::t_with(std::string_view key, const Arguments& arguments) const {
  const auto text = lookup(key);
  return text ? interpolate(*text, arguments) : std::string(key);
}

// The suffixed key is tried in the chosen language and in English before the plain key is tried in
// either. `count` is filled in first, so an argument of that name finds no placeholder left in the
// text.
std::string Translations::plural(std::string_view key, std::int64_t count, const Arguments& arguments) const {
  auto text = lookup(std::string(key) + (is_singular(language_, count) ? "_one" : "_other"));
  if (!text) text = lookup(key);
  if (!text) return std::string(key);
  // A count reads as every other number of the language does, its thousands grouped.
  const auto grouped = zr_core::format::format_number(static_cast<double>(count), language_, 0, 0);
  return interpolate(interpolate(*text, {{"count", grouped}}), arguments);
}

}  // namespace zr_desktop::i18n
